#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace korva::module {

struct GridStyle {
    QColor background;
    QColor text;
    QFont font;
};

// The grid styles every screen's grids share ("Windows Standard"): what the
// grid delegates paint with.
struct StyleRepository {
    QString caption;
    GridStyle Content, ContentOdd, ContentEven;
    GridStyle Selection, Inactive;
    GridStyle Footer, Indicator;
    GridStyle Group, GroupByBox;
    GridStyle Header;
    GridStyle Preview;
    GridStyle BandHeader; // banded grids only
};

// The shared styles; the header's text takes the window text colour of the
// application's palette at the time of the call.
StyleRepository windowsStandardStyles();

} // namespace korva::module
