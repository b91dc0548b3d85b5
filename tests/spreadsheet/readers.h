#pragma once

// Reads written spreadsheets back with real readers run as separate
// processes: xlrd for .xls, openpyxl for .xlsx (Debian's python3-xlrd and
// python3-openpyxl).

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace korva::test {

struct ReadCell {
    QString type = QStringLiteral("empty"); // empty, number, text, date
    QVariant value;                         // double, text, or ISO date/time text
    QString format = QStringLiteral("General");
    bool bold = false;
    QString background; // "RRGGBB", empty when there is no fill
    QString foreground; // "RRGGBB", empty for the automatic colour
    QString align = QStringLiteral("general");
};

struct ReadSheet {
    QString name;
    bool frozenHeader = false;
    std::vector<std::optional<double>> widths; // characters, as stored
    std::vector<std::vector<ReadCell>> rows;
    // .xls only: CONTINUE records in the workbook stream and the longest record body.
    int continueRecords = -1;
    int longestRecord = -1;

    // Cells the reader did not report are empty.
    const ReadCell& at(size_t row, size_t col) const;
};

// Throws std::runtime_error when the reader fails, with its error output.
ReadSheet readBack(const QString& path);

} // namespace korva::test
