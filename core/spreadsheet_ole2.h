#pragma once

#include <QByteArray>

namespace korva::core::sheetcells {

// An OLE2 compound document holding one stream named "Workbook", as Excel
// 97–2003 reads it. Streams under 4,096 bytes would belong in the mini
// stream; the workbook is padded with zeros instead, which every reader
// ignores after the last record.
QByteArray compoundFile(QByteArray workbook);

} // namespace korva::core::sheetcells
