#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace korva::module {

// The grids' own texts ("Drag a column header here to group by that
// column", "<No data to display>", "Sort Ascending"...) in the user's
// language, from the translation file the enterprise system ships in its
// folder. The file is an INI file with one section per language; keys are
// the grid's texts, values their translations.
class GridLocalizer {
public:
    // Loads the section with the given index (counting from 0, in file
    // order) and activates the localiser. False, and nothing changed, when
    // the file cannot be read or has no such section.
    bool loadFile(const QString& path, int languageIndex);

    bool active() const { return active_; }
    // Languages of the loaded file, in file order.
    const QStringList& languages() const { return languages_; }
    const QString& language() const { return language_; }
    // The translation of a grid text; the text itself while inactive or
    // when the file does not translate it.
    QString text(const QString& original) const;

private:
    bool active_ = false;
    QStringList languages_;
    QString language_;
    QHash<QString, QString> texts_;
};

} // namespace korva::module
