#include "module/gridlocalizer.h"

#include <QFile>
#include <QStringDecoder>

#include <vector>

namespace korva::module {

namespace {

struct Section {
    QString name;
    QHash<QString, QString> entries;
};

// Files written on Windows may be in the ANSI code page rather than UTF-8.
QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// QSettings sorts sections by name; the language index counts them in the
// order of the file, so the file is read by hand.
std::vector<Section> parse(const QString& text)
{
    std::vector<Section> sections;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !sections.empty())
            sections.back().entries.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return sections;
}

} // namespace

bool GridLocalizer::loadFile(const QString& path, int languageIndex)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::vector<Section> sections = parse(decode(file.readAll()));
    if (languageIndex < 0 || size_t(languageIndex) >= sections.size())
        return false;
    languages_.clear();
    for (const Section& s : sections)
        languages_ << s.name;
    language_ = sections[size_t(languageIndex)].name;
    texts_ = sections[size_t(languageIndex)].entries;
    active_ = true;
    return true;
}

QString GridLocalizer::text(const QString& original) const
{
    if (!active_)
        return original;
    return texts_.value(original, original);
}

} // namespace korva::module
