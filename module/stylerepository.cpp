/*
 * Builds the "Windows Standard" grid style set from one 8-point Verdana font shared by every
 * style, so that styles differ only in background and text colour. Several slots receive the same
 * style through chained assignment. Only the header's text colour is read from the running
 * application's palette.
 */
#include "module/stylerepository.h"

#include <QGuiApplication>
#include <QPalette>

namespace korva::module {

StyleRepository windowsStandardStyles()
{
    const QFont font(QStringLiteral("Verdana"), 8);
    const QColor white(Qt::white), black(Qt::black);
    const QColor navy(0x0A, 0x24, 0x6A), silver(0xD4, 0xD0, 0xC8);
    auto style = [&font](QColor background, QColor text) { return GridStyle{background, text, font}; };

    StyleRepository r;
    r.caption = QStringLiteral("Windows Standard");
    // Content and ContentOdd are identical, so only even rows get their own tinted background.
    r.Content = r.ContentOdd = style(white, black);
    r.ContentEven = style(QColor(0xF1, 0xF0, 0xED), black);
    r.Selection = r.Inactive = style(navy, white);
    r.Footer = r.Indicator = style(silver, black);
    // Group rows: white on a dark grey, above 6:1 contrast, readable at a glance.
    r.Group = style(QColor(0x5A, 0x5A, 0x5A), white);
    r.GroupByBox = style(QColor(0x3A, 0x6E, 0xA5), white);
    // The palette is read on each call, so a later palette change shows only in style sets built
    // afterwards.
    r.Header = style(QColor(0xDE, 0xDE, 0xBC), QGuiApplication::palette().color(QPalette::WindowText));
    r.Preview = style(white, navy);
    r.BandHeader = style(silver, black);
    return r;
}

} // namespace korva::module
