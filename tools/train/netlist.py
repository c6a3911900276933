"""Circuit netlist of the reference overdrive, one per knob setting.

Topology (split +-4.5 V supply, ground as the reference):
  input buffer   op-amp follower behind a 0.1 uF / 1 M coupling
  gain stage     non-inverting op-amp; feedback 51 k + 500 k drive pot,
                 51 pF across it and two anti-parallel 1N914 diodes;
                 gain leg 4.7 k + 47 nF to ground (22 nF when tight)
  post filter    1 k / 220 nF low-pass; with clipping on, two
                 anti-parallel 1N914 diodes from that node to ground
  tone stage     active treble control: 1 k into the + input, 20 k tone pot
                 between + and - inputs, wiper to ground via 220 R + 220 nF,
                 1 k feedback
  output buffer  op-amp follower, 10 uF / 100 k coupling
Component values are those of the classic two-diode green overdrive.
"""
from dataclasses import dataclass

DRIVE_POT = 500e3
TONE_POT = 20e3
POT_MIN = 10.0  # a pot never reaches a true short


@dataclass(frozen=True)
class Setting:
    tight: float     # 0 or 0.5
    clipping: float  # 0 or 0.1
    drive: float     # 0 .. 1/3 (Drive knob / 30)
    tone: float      # 0 .. 1   (Tone knob / 10)

    def conditioning(self):
        return [self.tight, self.clipping, self.drive, self.tone]

    def label(self):
        return "t%d_c%d_d%04.1f_n%04.1f" % (self.tight > 0.25, self.clipping > 0.05,
                                            self.drive * 30.0, self.tone * 10.0)


def drive_resistance(drive):
    """Audio-taper drive pot: 10 % of the track at half rotation."""
    x = min(max(drive * 3.0, 0.0), 1.0)
    return max(DRIVE_POT * (10.0 ** (2.0 * x) - 1.0) / 99.0, POT_MIN)


def tone_resistances(tone):
    """Linear tone pot; returns (+ input to wiper, wiper to - input)."""
    t = min(max(tone, 0.0), 1.0)
    return max(TONE_POT * t, POT_MIN), max(TONE_POT * (1.0 - t), POT_MIN)


OPAMP = """
* Op-amp macro-model, 4558-class: 100 dB open-loop gain, 3 MHz GBW,
* 1 V/us slew, 1 M input, 75 R output, output swing +-(Vs - 1 V).
.subckt opamp inp inn out
Rin inp inn 1Meg
B1 0 n1 I = {53u*tanh(V(inp,inn)*1m/53u)}
R1 n1 0 100Meg
C1 n1 0 53p
Dcp n1 cp DCLAMP
Vcp cp 0 3.5
Dcn cn n1 DCLAMP
Vcn cn 0 -3.5
B2 o2 0 V = {3.5*tanh(V(n1)/3.5)}
Ro o2 out 75
.model DCLAMP D(Is=1e-14 N=1)
.ends
"""

DIODE = ".model D1N914 D(Is=2.52n Rs=0.568 N=1.752 Cjo=4p M=0.4 tt=20n Bv=75 Ibv=100u)\n"


def netlist(setting, input_file, output_file, duration, fs=48000):
    r_drive = drive_resistance(setting.drive)
    r_a, r_b = tone_resistances(setting.tone)
    c_leg = "22n" if setting.tight > 0.25 else "47n"
    clip = ""
    if setting.clipping > 0.05:
        clip = "Dh1 a 0 D1N914\nDh2 0 a D1N914\n"
    step = 1.0 / fs
    return f"""* overdrive {setting.label()}
{OPAMP}
{DIODE}
ain %v([vin]) insrc
.model insrc filesource (file="{input_file}" amploffset=[0] amplscale=[1]
+ timeoffset=0 timescale=1 timerelative=false amplstep=false)
* input buffer
Cin vin b 100n
Rb b 0 1Meg
Xbuf b buf buf opamp
* gain stage
Cc buf g1 1u
Rg g1 gp 10k
Rbias gp 0 510k
Xgain gp gm o1 opamp
Rf o1 fx 51k
Rdrive fx gm {r_drive:.6g}
Cf o1 gm 51p
Dc1 o1 gm D1N914
Dc2 gm o1 D1N914
Rleg gm lg 4.7k
Cleg lg 0 {c_leg}
* post filter and optional hard clipper
Rlp o1 a 1k
Clp a 0 220n
{clip}* tone stage
Rt1 a tp 1k
Ra tp tw {r_a:.6g}
Rbt tw tm {r_b:.6g}
Rw tw tc 220
Cw tc 0 220n
Xtone tp tm o2 opamp
Rtf o2 tm 1k
* output buffer
Xout o2 o3 o3 opamp
Co o3 vout 10u
Rl vout 0 100k
.options interp
.control
set filetype=binary
tran {step:.10g} {duration:.10g} 0 {step:.10g}
write {output_file} v(vout)
quit
.endc
.end
"""
