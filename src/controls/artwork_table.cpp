/*
 * Looks up the built-in picture table by name and index and derives the file name of a picture at
 * another scale.
 */
#include "controls/artwork_table.h"

const TArtworkEntry* FindArtwork(std::string_view name, int index)
{
    // A linear search over the 34 entries; the first match wins.
    for (const TArtworkEntry& e : kArtworkTable) {
        if (e.name == name && e.index == index) {
            return &e;
        }
    }
    return nullptr;
}

std::string_view ArtworkPath(std::string_view name, int index)
{
    const TArtworkEntry* e = FindArtwork(name, index);
    return e ? e->path : std::string_view();
}

std::string ArtworkPathAtScale(std::string_view path, int scale)
{
    std::string out(path);
    if (scale <= 1) {
        return out;
    }
    const size_t slash = out.find_last_of('/');
    const size_t dot = out.find_last_of('.');
    const size_t at
        = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? out.size() : dot;
    return out.insert(at, "@" + std::to_string(scale) + "x");
}
