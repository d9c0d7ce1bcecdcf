// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Gives a shown top-level window its X11 surface now and writes its pages once, in row bands
// on the band threads, while the window system is still mapping the window. A fresh surface
// is shared memory whose every 4 KB page faults on its first write; the first paint would
// otherwise take them all on the main thread after the window is mapped. The bytes written
// are the zeros a fresh surface already holds, so nothing on the screen changes. Elsewhere
// (other window systems, where the surface exists only during a paint), on one core, or once
// the window has a surface of its size, this does nothing.
void WarmUpWindowSurface(QWidget& window);
