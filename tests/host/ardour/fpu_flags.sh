# Sourced by the scripts that start Ardour. Sets ARDOUR_FPU_FLAGS so that
# Ardour keeps all its SIMD mix routines but the AVX-512F ones.
#
# Why: Debian 12's Ardour 7.3 picks AVX-512F mix routines on CPUs that have
# them, and those write up to 7 floats past the end of a short block whose
# buffers are not 64-byte aligned. The heap is corrupted at random and
# Ardour aborts later ("munmap_chunk(): invalid pointer", often at session
# teardown), with or without a plug-in loaded.
#
# Ardour (libs/pbd/fpu.cc) takes ARDOUR_FPU_FLAGS, when set, instead of its
# own CPU detection; it reads the value as a decimal integer. Its bits
# (checked against the cpuid tests in Debian's libpbd 7.3):
#   0x01 flush-to-zero  0x02 denormals-are-zero  0x04 SSE  0x08 SSE2
#   0x10 AVX            0x40 FMA                 0x80 AVX-512F
# A value set by the caller is kept. On CPUs without AVX-512F nothing is set:
# Ardour's own detection then gives the same routines.
ardour_fpu_flags() {
  local cpu flags=0
  cpu=" $(grep -m1 '^flags' /proc/cpuinfo 2>/dev/null | cut -d: -f2) "
  case "$cpu" in *" avx512f "*) ;; *) return 0 ;; esac
  case "$cpu" in *" sse "*) flags=$((flags | 0x01 | 0x04)) ;; esac
  # Every CPU with SSE2 (all x86-64 ones) has denormals-are-zero.
  case "$cpu" in *" sse2 "*) flags=$((flags | 0x02 | 0x08)) ;; esac
  # The kernel lists avx only when it saves the AVX state, as Ardour checks.
  case "$cpu" in *" avx "*) flags=$((flags | 0x10)) ;; esac
  case "$cpu" in *" fma "*) flags=$((flags | 0x40)) ;; esac
  echo "$flags"
}

if [ -z "${ARDOUR_FPU_FLAGS+set}" ]; then
  _velkor_fpu=$(ardour_fpu_flags)
  [ -n "$_velkor_fpu" ] && export ARDOUR_FPU_FLAGS=$_velkor_fpu
  unset _velkor_fpu
fi
