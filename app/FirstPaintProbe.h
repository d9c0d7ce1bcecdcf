// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For start-up measurements: with PIPPA_FIRST_PAINT_PROBE set, the first paint prints the
// wall clock ("first-paint-ns <nanoseconds since the epoch>") on standard output, and with
// the value "quit" the program then ends. Without the variable it does nothing.
void ReportFirstPaint();
