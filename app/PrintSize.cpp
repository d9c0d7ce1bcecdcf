// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PrintSize.h"

#include <cmath>

TPrintSize ComputePrintSize(int pictureWidth, int pictureHeight, int pageWidth, int pageHeight) {
    float w = static_cast<float>(pictureWidth);
    float h = static_cast<float>(pictureHeight);
    const float r = w / h;
    const float pw = static_cast<float>(pageWidth);
    const float ph = static_cast<float>(pageHeight);
    if (pw > w && ph > h) {
        if (w < h) {
            h = ph;
            w = h * r;
        } else {
            w = pw;
            h = w / r;
        }
    }
    if (pw < w) {
        w = pw;
        h = w / r;
    }
    if (ph < h) {
        h = ph;
        w = h * r;
    }
    return {static_cast<int>(std::trunc(w)), static_cast<int>(std::trunc(h))};
}
