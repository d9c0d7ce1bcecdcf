// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The instruction sets the filter and the resampler can run on; each picks the best the
// processor has.
enum class TVectorPath { Portable, Sse2, Avx2 };
