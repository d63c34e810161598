// A palette made from a picture, chosen for the file and the display that shows it: the codes
// minimise the distance in OKLab between each pixel and its nearest palette colour as the
// display shows it, each code's fields at the levels of the view (core/levels.h: at the
// program's own levels, the colour the file holds).
//
// The pixels are first counted in cells of 7 bits a channel, each cell standing for the mean
// of its pixels, and the pixels of a colour a code shows exactly for that colour. Boxes of
// cells are split, the one of largest squared error first, where the split leaves the least error
// (Wu's rule, along the box's widest axis), until there are as many boxes as colours asked for.
// Then k-means in OKLab: before each assignment every centre moves to the nearest colour a code
// shows that no heavier centre took, so the colours are exactly those of codes a file stores and
// all distinct. The best palette seen is kept: never worse than the boxes it started from. Last,
// each colour moves to the colour of a neighbouring code (a field one step up or down) wherever
// that lowers the summed distance of every cell, the cells it would draw from its neighbours'
// counted too (k-means minimises squared distances, and the mean distance is the score). The
// choice is made among the colours shown and only its codes are kept. The same pixels give the
// same palette.
#pragma once

#include <span>
#include <stop_token>
#include <vector>

#include "core/color.h"
#include "core/levels.h"

// At most count codes, as the program keeps colours (fewer when the picture has fewer distinct
// cells), darkest first as shown: the picture's colours come first wherever a caller fills the
// rest. Throws ECancelled once stop is asked for.
// Quick is for a search that quantises many times over, each time a step on its way: fewer
// rounds of k-means, and no colour moved to its neighbours after; its last pass is in full.
enum class TQuantizeEffort { Full, Quick };
std::vector<TColor> QuantizeColours(std::span<const TColor> pixels, int count,
                                    const TShownCodes& codes, std::stop_token stop = {},
                                    TQuantizeEffort effort = TQuantizeEffort::Full);
// The same choice as the colours the codes show, not the codes kept: for a search that goes on
// measuring them against pixels.
std::vector<TColor> QuantizeShownColours(std::span<const TColor> pixels, int count,
                                         const TShownCodes& codes, std::stop_token stop = {},
                                         TQuantizeEffort effort = TQuantizeEffort::Full);
// The boxes' colours that k-means starts from, moved to codes as it moves them.
std::vector<TColor> StartingColours(std::span<const TColor> pixels, int count,
                                    const TShownCodes& codes);

// The mean OKLab distance x 100 from each pixel to its nearest colour of the palette: the
// quality score (lower is better) the benchmark compares quantisers by.
double MeanDistance(std::span<const TColor> pixels, std::span<const TColor> palette);
