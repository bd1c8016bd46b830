#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdio>

#include <jpeglib.h>

#include <functional>

namespace fixtures {

// A JPEG written a row at a time: fillRow(y, row) gives row y's samples. With a scan
// script the file is written in those scans (a progressive file), else in one; `arithmetic`
// writes it with arithmetic coding instead of Huffman tables; `fullColour` keeps every
// component at full resolution (4:4:4) instead of libjpeg's default subsampling.
QByteArray jpegOfRows(QSize size, int components, J_COLOR_SPACE space, int quality,
                      const std::function<void(int, JSAMPLE *)> &fillRow, J_DCT_METHOD dct = JDCT_ISLOW,
                      const jpeg_scan_info *scans = nullptr, int scanCount = 0, bool arithmetic = false,
                      bool fullColour = false);

} // namespace fixtures
