#pragma once

// BIFF8 pieces of the legacy .xls writer: records, texts, the style tables
// and the shared string table.

#include "core/spreadsheet_bytes.h"
#include "core/spreadsheet_cells.h"

#include <QHash>
#include <QStringList>

#include <map>
#include <utility>

namespace korva::core::sheetcells {

// A record body may not exceed this; longer data goes on in CONTINUE records.
constexpr qsizetype maxRecordBody = 8224;

void record(Bytes& out, std::uint16_t type, const QByteArray& body);

// Texts go as Latin-1 when every character fits (the "compressed" form) and
// as UTF-16 otherwise; the length prefix is 8 bits (short) or 16 bits.
QByteArray shortString(const QString& s);
QByteArray longString(const QString& s);

// Excel 97 paints cells from a 56-colour palette (indices 8 to 63). Our
// colours take its first slots in order of use; past 56 a colour gets the
// nearest one already taken.
class Palette {
public:
    std::uint16_t index(Rgb colour);
    QByteArray recordBody() const;

private:
    std::vector<Rgb> used_;
};

// FONT, FORMAT and XF records for the styles in use, numbered as met.
class XlsStyles {
public:
    std::uint16_t xf(const CellStyle& style);
    qsizetype cellXfCount() const { return qsizetype(xfs_.size()); }
    // FONT, FORMAT, XF, STYLE and PALETTE records, in the order Excel wants.
    void write(Bytes& out) const;

private:
    std::uint16_t font(bool bold, std::optional<Rgb> colour);
    std::uint16_t format(const QString& code);

    Palette palette_;
    std::map<std::pair<bool, std::optional<Rgb>>, std::uint16_t> fonts_;
    std::map<QString, std::uint16_t> formats_;
    std::map<CellStyle, std::uint16_t> xfs_;
    std::vector<QByteArray> fontBodies_, formatBodies_, xfBodies_;
};

// The workbook's shared string table: each distinct text stored once and
// referenced by index from LABELSST cells.
class SharedStrings {
public:
    std::uint32_t add(const QString& text);
    // SST, split into CONTINUE records as needed, and its EXTSST index;
    // `out` must start at the beginning of the workbook stream.
    void write(Bytes& out) const;

private:
    QHash<QString, std::uint32_t> index_;
    QStringList strings_;
    std::uint32_t total_ = 0;
};

} // namespace korva::core::sheetcells
