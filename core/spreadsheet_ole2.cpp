/*
 * Wraps a workbook stream in a compound file made of a 512-byte header, the FAT, any DIFAT
 * sectors, one directory sector and the stream's sectors, written in that order so that every
 * sector index follows from the Layout alone. layoutFor sizes the FAT first. header, fat, difat
 * and directoryEntry then each emit their part from that same layout, so they must agree with it
 * and be called in file order.
 */
#include "core/spreadsheet_ole2.h"
#include "core/spreadsheet_bytes.h"

#include <QString>

namespace korva::core::sheetcells {

namespace {

constexpr std::uint32_t sectorSize = 512;
constexpr std::uint32_t fatEntriesPerSector = sectorSize / 4;
constexpr std::uint32_t headerDifatEntries = 109;
// A 512-byte sector holds 128 entries; a DIFAT sector uses 127 of them for FAT sector numbers and
// its last slot for the next DIFAT sector.
constexpr std::uint32_t difatEntriesPerSector = fatEntriesPerSector - 1; // the last one chains
constexpr std::uint32_t freeSector = 0xFFFFFFFF, endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t fatSector = 0xFFFFFFFD, difatSector = 0xFFFFFFFC, noStream = 0xFFFFFFFF;
constexpr qsizetype miniStreamCutoff = 4096;

// Rounds up: 1,025 bytes in 512-byte sectors gives 3. The 64-bit dividend keeps a + b - 1 from
// overflowing.
std::uint32_t ceilDiv(std::uint64_t a, std::uint32_t b)
{
    return std::uint32_t((a + b - 1) / b);
}

// Sectors in file order: FAT, DIFAT (only past 109 FAT sectors, about 7 MB),
// the one directory sector, then the workbook stream.
struct Layout {
    std::uint32_t fatSectors = 1, difatSectors = 0, streamSectors = 0;
    // The header has no sector index, so with one FAT sector and no DIFAT the directory is sector
    // 1 and the stream starts at sector 2.
    std::uint32_t directory() const { return fatSectors + difatSectors; }
    std::uint32_t firstStream() const { return directory() + 1; }
    std::uint32_t total() const { return firstStream() + streamSectors; }
};

Layout layoutFor(qsizetype streamSize)
{
    Layout l;
    l.streamSectors = ceilDiv(streamSize, sectorSize);
    // The FAT maps its own sectors and the DIFAT's too: grow it until it fits.
    for (;;) {
        // Growing the FAT can call for DIFAT sectors, and those in turn need FAT entries, so the
        // loop repeats until the count stops changing.
        l.difatSectors = l.fatSectors > headerDifatEntries
            ? ceilDiv(l.fatSectors - headerDifatEntries, difatEntriesPerSector) : 0;
        // A 4,096-byte stream needs 8 sectors; the total is then 1 + 0 + 1 + 8 = 10, which one
        // 128-entry FAT sector covers, so the first pass returns.
        const std::uint32_t needed = ceilDiv(l.total(), fatEntriesPerSector);
        if (needed <= l.fatSectors)
            return l;
        l.fatSectors = needed;
    }
}

void header(Bytes& out, const Layout& l)
{
    out.raw(QByteArray::fromHex("d0cf11e0a1b11ae1")).zeros(16);
    out.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6).zeros(6); // version 3, 512-byte sectors
    out.u32(0).u32(l.fatSectors).u32(l.directory()).u32(0).u32(miniStreamCutoff);
    out.u32(endOfChain).u32(0); // no mini FAT
    // The DIFAT, when present, starts right after the FAT, at sector fatSectors.
    out.u32(l.difatSectors ? l.fatSectors : endOfChain).u32(l.difatSectors);
    // The FAT occupies sectors 0 upward, so the header's DIFAT lists them by index; unused slots
    // are marked free.
    for (std::uint32_t i = 0; i < headerDifatEntries; ++i)
        out.u32(i < l.fatSectors ? i : freeSector);
}

void fat(Bytes& out, const Layout& l)
{
    for (std::uint32_t i = 0; i < l.fatSectors; ++i)
        out.u32(fatSector);
    for (std::uint32_t i = 0; i < l.difatSectors; ++i)
        out.u32(difatSector);
    out.u32(endOfChain); // directory
    for (std::uint32_t i = 1; i <= l.streamSectors; ++i)
        out.u32(i < l.streamSectors ? l.firstStream() + i : endOfChain);
    // Fills the last FAT sector: with a total of 10 sectors and one FAT sector, entries 10 to 127
    // are free.
    for (std::uint32_t i = l.total(); i < l.fatSectors * fatEntriesPerSector; ++i)
        out.u32(freeSector);
}

void difat(Bytes& out, const Layout& l)
{
    std::uint32_t next = headerDifatEntries;
    for (std::uint32_t s = 0; s < l.difatSectors; ++s) {
        for (std::uint32_t i = 0; i < difatEntriesPerSector; ++i, ++next)
            out.u32(next < l.fatSectors ? next : freeSector);
        // DIFAT sector s sits at fatSectors + s, so the link points at the next one, and the last
        // one ends the chain.
        out.u32(s + 1 < l.difatSectors ? l.fatSectors + s + 1 : endOfChain);
    }
}

void directoryEntry(Bytes& out, const QString& name, std::uint8_t type, std::uint32_t child,
                    std::uint32_t start, std::uint32_t size)
{
    QByteArray utf16(64, '\0');
    for (qsizetype i = 0; i < name.size(); ++i)
        qToLittleEndian(name.at(i).unicode(), utf16.data() + 2 * i);
    // The length counts the terminator in bytes: "Workbook" gives (8 + 1) * 2 = 18.
    const std::uint16_t nameBytes = name.isEmpty() ? 0 : std::uint16_t((name.size() + 1) * 2);
    // Entries that have a type are marked 1, empty ones 0; neither kind has siblings, so the tree
    // is the root with one child.
    const std::uint8_t black = type ? 1 : 0;
    out.raw(utf16).u16(nameBytes).u8(type).u8(black).u32(noStream).u32(noStream).u32(child);
    out.zeros(16).u32(0).zeros(16).u32(start).u32(size).u32(0); // class, state, times
}

} // namespace

QByteArray compoundFile(QByteArray workbook)
{
    // A stream shorter than the cutoff is padded up to 4,096 bytes, so it goes into regular
    // sectors.
    if (workbook.size() < miniStreamCutoff)
        workbook.append(miniStreamCutoff - workbook.size(), '\0');
    const Layout l = layoutFor(workbook.size());
    Bytes out;
    // The header takes the size of one sector, hence total() + 1.
    out.data.reserve(qsizetype(l.total() + 1) * sectorSize);
    header(out, l);
    fat(out, l);
    difat(out, l);
    // The root's child is entry 1, the Workbook, and the root has no mini stream; the two empty
    // entries make four 128-byte entries, which fill the single 512-byte directory sector.
    directoryEntry(out, QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    directoryEntry(out, QStringLiteral("Workbook"), 2, noStream, l.firstStream(), std::uint32_t(workbook.size()));
    directoryEntry(out, {}, 0, noStream, 0, 0);
    directoryEntry(out, {}, 0, noStream, 0, 0);
    out.raw(workbook);
    // Pads the last sector: a 5,000-byte stream ends at 392 bytes into its sector and gets 120
    // zeros.
    out.zeros((sectorSize - workbook.size() % sectorSize) % sectorSize);
    return out.data;
}

} // namespace korva::core::sheetcells
