#include "core/spreadsheet_biff.h"

#include <algorithm>

namespace korva::core::sheetcells {

namespace {

constexpr std::uint16_t automaticFontColour = 0x7FFF;
constexpr std::uint16_t windowText = 64, windowBackground = 65;
// BIFF has no font 4: after the five built-in records (0-3, 5) ours start at 6.
constexpr std::uint16_t firstOwnFont = 6;
constexpr std::uint16_t firstOwnFormat = 164;
constexpr std::uint16_t firstOwnXf = 16;

// Excel 97's own palette, kept for the slots our colours leave free so that
// the colour picker looks as usual to whoever edits the file.
constexpr std::uint32_t excelPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};
constexpr std::size_t paletteSize = std::size(excelPalette);

struct BiffText {
    bool wide = false;
    QByteArray bytes;
    int charSize() const { return wide ? 2 : 1; }
};

BiffText biffText(const QString& s)
{
    const bool wide = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
    if (!wide)
        return {false, s.toLatin1()};
    QByteArray bytes(s.size() * 2, '\0');
    for (qsizetype i = 0; i < s.size(); ++i)
        qToLittleEndian(s.at(i).unicode(), bytes.data() + 2 * i);
    return {true, bytes};
}

// One logical record written as the record itself plus CONTINUE records.
class SplitRecord {
public:
    SplitRecord(Bytes& out, std::uint16_t type) : out_(out), type_(type) {}
    qsizetype room() const { return maxRecordBody - body_.size(); }
    // Where the next byte lands, in the stream and within its record.
    qsizetype streamPosition() const { return out_.data.size() + 4 + body_.size(); }
    qsizetype recordOffset() const { return 4 + body_.size(); }
    void append(const QByteArray& bytes) { body_.append(bytes); }
    void next()
    {
        finish();
        type_ = 0x003C; // CONTINUE
    }
    void finish()
    {
        record(out_, type_, body_);
        body_.clear();
    }

private:
    Bytes& out_;
    std::uint16_t type_;
    QByteArray body_;
};

// A text split across records goes on after a byte repeating its character
// width; a character itself is never split.
void appendChars(SplitRecord& rec, const BiffText& t)
{
    for (qsizetype done = 0; done < t.bytes.size();) {
        const qsizetype n = std::min(t.bytes.size() - done, rec.room() / t.charSize() * t.charSize());
        if (n == 0) {
            rec.next();
            rec.append(QByteArray(1, char(t.wide)));
            continue;
        }
        rec.append(t.bytes.mid(done, n));
        done += n;
    }
}

QByteArray fontBody(bool bold, std::uint16_t colour)
{
    // Weight 700 is what Excel reads; readers of older files (xlrd among
    // them) look at the first flag bit instead, so both say bold.
    Bytes b;
    b.u16(200).u16(bold ? 1 : 0).u16(colour).u16(bold ? 700 : 400); // 10 pt
    b.u16(0).u8(0).u8(0).u8(0).u8(0);                     // no script, underline, family, charset
    return b.raw(shortString(QStringLiteral("Arial"))).data;
}

QByteArray xfBody(std::uint16_t font, std::uint16_t format, std::uint16_t flags, std::uint8_t align,
                  std::uint8_t used, std::optional<std::uint16_t> fill = {})
{
    Bytes b;
    b.u16(font).u16(format).u16(flags).u8(align).u8(0).u8(0).u8(used);
    b.u32(0);                              // no borders
    b.u32(fill ? std::uint32_t(1) << 26 : 0); // solid pattern
    b.u16(std::uint16_t((fill ? *fill : windowText) | ((fill ? windowText : windowBackground) << 7)));
    return b.data;
}

std::uint8_t alignByte(const CellStyle& s)
{
    static constexpr std::uint8_t horizontal[] = {0, 1, 2, 3, 5}; // general, left, center, right, justify
    static constexpr std::uint8_t vertical[] = {2, 0, 1};         // bottom, top, center
    return std::uint8_t(horizontal[int(s.horizontal)] | (vertical[int(s.vertical)] << 4));
}

} // namespace

void record(Bytes& out, std::uint16_t type, const QByteArray& body)
{
    Q_ASSERT(body.size() <= maxRecordBody);
    out.u16(type).u16(std::uint16_t(body.size())).raw(body);
}

QByteArray shortString(const QString& s)
{
    const BiffText t = biffText(s.left(255));
    return Bytes().u8(std::uint8_t(t.bytes.size() / t.charSize())).u8(t.wide).raw(t.bytes).data;
}

QByteArray longString(const QString& s)
{
    const BiffText t = biffText(s);
    return Bytes().u16(std::uint16_t(s.size())).u8(t.wide).raw(t.bytes).data;
}

std::uint16_t Palette::index(Rgb colour)
{
    const auto found = std::find(used_.begin(), used_.end(), colour);
    if (found != used_.end())
        return std::uint16_t(8 + (found - used_.begin()));
    if (used_.size() < paletteSize) {
        used_.push_back(colour);
        return std::uint16_t(8 + used_.size() - 1);
    }
    const auto distance = [colour](Rgb c) {
        const int dr = c.r - colour.r, dg = c.g - colour.g, db = c.b - colour.b;
        return dr * dr + dg * dg + db * db;
    };
    const auto nearest = std::min_element(used_.begin(), used_.end(),
                                          [&](Rgb a, Rgb b) { return distance(a) < distance(b); });
    return std::uint16_t(8 + (nearest - used_.begin()));
}

QByteArray Palette::recordBody() const
{
    Bytes b;
    b.u16(std::uint16_t(paletteSize));
    for (std::size_t i = 0; i < paletteSize; ++i) {
        const std::uint32_t v = excelPalette[i];
        const Rgb c = i < used_.size() ? used_[i] : Rgb{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
        b.u8(c.r).u8(c.g).u8(c.b).u8(0);
    }
    return b.data;
}

std::uint16_t XlsStyles::font(bool bold, std::optional<Rgb> colour)
{
    if (!bold && !colour)
        return 0;
    const auto [it, added] = fonts_.try_emplace({bold, colour}, std::uint16_t(firstOwnFont + fontBodies_.size()));
    if (added)
        fontBodies_.push_back(fontBody(bold, colour ? palette_.index(*colour) : automaticFontColour));
    return it->second;
}

std::uint16_t XlsStyles::format(const QString& code)
{
    if (code.isEmpty())
        return 0;
    const auto [it, added] = formats_.try_emplace(code, std::uint16_t(firstOwnFormat + formatBodies_.size()));
    if (added)
        formatBodies_.push_back(Bytes().u16(it->second).raw(longString(code.left(255))).data);
    return it->second;
}

std::uint16_t XlsStyles::xf(const CellStyle& style)
{
    const auto found = xfs_.find(style);
    if (found != xfs_.end())
        return found->second;
    const std::uint16_t index = std::uint16_t(firstOwnXf + xfBodies_.size());
    std::optional<std::uint16_t> fill;
    if (style.background)
        fill = palette_.index(*style.background);
    // Locked like every cell, parented to the Normal style, with number,
    // font, alignment, border and fill of its own.
    xfBodies_.push_back(xfBody(font(style.bold, style.foreground), format(style.numberFormat), 0x0001,
                               alignByte(style), 0x7C, fill));
    xfs_.emplace(style, index);
    return index;
}

void XlsStyles::write(Bytes& out) const
{
    for (int i = 0; i < 5; ++i)
        record(out, 0x0031, fontBody(false, automaticFontColour));
    for (const QByteArray& body : fontBodies_)
        record(out, 0x0031, body);
    for (const QByteArray& body : formatBodies_)
        record(out, 0x041E, body);
    // Excel expects the Normal style, 14 more style XFs and the default cell
    // XF before any of ours.
    record(out, 0x00E0, xfBody(0, 0, 0xFFF5, 0x20, 0x00));
    for (int i = 1; i < 15; ++i)
        record(out, 0x00E0, xfBody(0, 0, 0xFFF5, 0x20, 0xF4));
    record(out, 0x00E0, xfBody(0, 0, 0x0001, 0x20, 0x00));
    for (const QByteArray& body : xfBodies_)
        record(out, 0x00E0, body);
    record(out, 0x0293, Bytes().u16(0x8000).u8(0).u8(0xFF).data); // built-in style Normal
    record(out, 0x0092, palette_.recordBody());
}

std::uint32_t SharedStrings::add(const QString& text)
{
    ++total_;
    const auto found = index_.constFind(text);
    if (found != index_.constEnd())
        return found.value();
    const auto index = std::uint32_t(strings_.size());
    index_.insert(text, index);
    strings_.append(text);
    return index;
}

void SharedStrings::write(Bytes& out) const
{
    const auto unique = std::uint32_t(strings_.size());
    // EXTSST points at every bucket-th string; Excel keeps the index small.
    const std::uint32_t bucket = std::max<std::uint32_t>(8, unique / 128 + 1);
    Bytes ext;
    ext.u16(std::uint16_t(bucket));
    SplitRecord sst(out, 0x00FC);
    sst.append(Bytes().u32(total_).u32(unique).data);
    for (std::uint32_t i = 0; i < unique; ++i) {
        const BiffText t = biffText(strings_[i]);
        // The length and flags may not be parted from the first character.
        if (sst.room() < 3 + t.charSize())
            sst.next();
        if (i % bucket == 0)
            ext.u32(std::uint32_t(sst.streamPosition())).u16(std::uint16_t(sst.recordOffset())).u16(0);
        sst.append(Bytes().u16(std::uint16_t(strings_[i].size())).u8(t.wide).data);
        appendChars(sst, t);
    }
    sst.finish();
    record(out, 0x00FF, ext.data);
}

} // namespace korva::core::sheetcells
