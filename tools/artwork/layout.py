"""Where the editor puts things, in points (600 x 400 editor)."""

W, H = 600.0, 400.0
SCALES = (1, 2, 3)

THEME = (23, 190, 187)
LIGHT_TEXT = (242, 242, 242)

COL_W = (W - 100.0) / 6.0
COLUMNS = [((50 + k * COL_W) - 2, COL_W + (50 + k * COL_W) + 2) for k in range(1, 5)]
KNOB_NAMES = ["INPUT", "DRIVE", "TONE", "OUTPUT"]
KNOB_ROW = (103.0, 227.0)
SWITCH_ROW = (305.0, 365.0)
SWITCHES = [("Tight", COLUMNS[1]), ("Clipping", COLUMNS[2])]

TITLE = (30.0, 30.0, 570.0, 80.0)
HELP = (545.0, 35.0, 565.0, 55.0)
METERS = [(10.0, 75.0, 40.0, 275.0), (560.0, 75.0, 590.0, 275.0)]

# Text size of the controls' label and value texts.
CONTROL_TEXT = 17.0
# Height taken by a control's value text (knobs) or label (switches) below
# its widget.
TEXT_ROW = 20.0

# Knob widget: the column minus the value text row; the body bitmap is fitted
# to a square as wide as the widget, centred on it.
KNOB_SIZE = COLUMNS[0][1] - COLUMNS[0][0]              # 87.33 points
KNOB_ARC_R = 0.73 * (KNOB_SIZE * 0.5 - 1.0)            # value arc radius, 31.15
KNOB_ARC_W = 2.0
KNOB_DOT_R = 0.55 * KNOB_ARC_R                         # pointer dot distance, 17.13


def knob_centre(col):
    l, r = COLUMNS[col]
    return (l + r) / 2, (KNOB_ROW[0] + KNOB_ROW[1] - TEXT_ROW) / 2


# Switch widget: the column minus the label row, scaled by 0.5 about its
# centre; two cells; the handle image fills one cell at the track height.
def switch_widget(col_lr):
    l, r = col_lr
    t, b = SWITCH_ROW[0], SWITCH_ROW[1] - TEXT_ROW
    cx, cy, w, h = (l + r) / 2, (t + b) / 2, (r - l) * 0.5, (b - t) * 0.5
    return cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2


HANDLE = (22.0, 20.0)                                  # points

# Meter: bitmap over the control; bar column inside it, in the bitmap's points.
METER = (30.0, 200.0)
METER_BAR = (10.0, 10.0, 20.0, 190.0)
METER_LOW_DB, METER_HIGH_DB = -70.0, -0.01
METER_MAJOR = [0, -6, -12, -24, -36, -48, -60]
METER_MINOR = [-3, -9, -18, -30, -42, -54, -70]


def meter_y(db):
    """Top of the bar, in the meter bitmap's points, for a level in dB."""
    t, b = METER_BAR[1], METER_BAR[3]
    v = (db - METER_LOW_DB) / (METER_HIGH_DB - METER_LOW_DB)
    v = min(max(v, 0.0), 1.0)
    return b - (b - t) * v
