#pragma once

#include "framework/report/report.h"
#include "tests/report/pdftools.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korva::test {

// Where the tests write their PDFs and page images: a temporary folder, or
// KORVA_REPORT_ARTIFACTS when a developer wants to look at them.
class ReportFiles : public ::testing::Test {
protected:
    QString file(const QString& name) const
    {
        const QByteArray keep = qgetenv("KORVA_REPORT_ARTIFACTS");
        if (!keep.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(keep));
            return QString::fromLocal8Bit(keep) + QLatin1Char('/') + name;
        }
        return dir_.filePath(name);
    }

    // Writes the report as a PDF and gives its path.
    QString exported(report::Report& r, const QString& name)
    {
        const QString path = file(name);
        r.exportPdf(path);
        return path;
    }

private:
    QTemporaryDir dir_;
};

// A company logo as a screen would get it from the database: PNG bytes.
inline QByteArray logoPng(QSize size = {200, 100}, QColor colour = QColor(20, 40, 120))
{
    QImage logo(size, QImage::Format_RGB32);
    logo.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes;
}

} // namespace korva::test
