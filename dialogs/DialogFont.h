// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The dialogs' font: the platform's default sans-serif face at its small size.
QFont DialogFont();
