// SPDX-License-Identifier: GPL-3.0-or-later
// The resource library's objects come from the resource compiler; CMake wants one source of its own.
