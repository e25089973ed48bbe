#pragma once

#include <QFont>

#include "report/engine/Style.h"

namespace report {

// The Qt font for a resolved FontDef. Family names go through fontconfig,
// so "Arial" draws as its installed metric-compatible face (Liberation Sans
// from fonts-liberation2). Hinting is off so that text measures the same on
// screen, on paper and in the PDF.
QFont ToQFont(const FontDef& def);

}  // namespace report
