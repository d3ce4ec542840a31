// SPDX-License-Identifier: GPL-3.0-or-later
// Screen geometry of the front end (points, sizes, rectangles in double
// precision, screen coordinates growing upwards): the same types the
// candidate window places itself with.
#pragma once

#include "frontend/window/geometry.h"
