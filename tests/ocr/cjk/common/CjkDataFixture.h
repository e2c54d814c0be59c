#pragma once

// Recognition data made for the tests: each projected value sums the ink of a 4 x 16 strip of the
// plane (weights 128 against the shift of 7), the means are 0 and a prototype byte stands for
// itself, so a prototype is the projected vector of the cell it was made from.

#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace cjkfixture {

// A cell drawn from rows of text: '#' is ink.
struct Cell {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

inline Cell cellOf(const std::vector<std::string>& rows)
{
    Cell cell;
    cell.height = static_cast<int>(rows.size());
    cell.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row)
            cell.pixels.push_back(c == '#' ? 1 : 0);
    return cell;
}

// A filled rectangle in a blank cell of the given size.
inline Cell rectangleCell(int width, int height, int left, int top, int right, int bottom)
{
    Cell cell {
        .width = width, .height = height, .pixels = std::vector<uint8_t>(static_cast<size_t>(width * height), 0)};
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            cell.pixels[static_cast<size_t>(y * width + x)] = 1;
    return cell;
}

// The classifier's input over a drawn cell.
inline CjkCellImage cellImage(const Cell& cell, uint16_t charClasses = 0, uint16_t set = 0)
{
    CjkCellImage image;
    image.charClasses = charClasses;
    image.classSet = set;
    image.width = static_cast<int16_t>(cell.width);
    image.height = static_cast<int16_t>(cell.height);
    image.pixels = cell.pixels.data();
    return image;
}

// A candidate list of (code, distance) pairs.
inline CandidateList listOf(std::initializer_list<std::pair<uint16_t, uint16_t>> entries)
{
    CandidateList list {};
    for (const auto& [code, distance] : entries) {
        list.codes[list.count] = code;
        list.dist[list.count] = distance;
        ++list.count;
    }
    return list;
}

inline std::vector<int16_t> stripMatrix()
{
    std::vector<int16_t> matrix(size_t {kCjkProjected} * kCjkRawFeatures, 0);
    for (int i = 0; i < kCjkProjected; ++i)
        for (int block = 0; block < 4; ++block)
            matrix[static_cast<size_t>(i * kCjkRawFeatures + 128 + 4 * i + block)] = 128;
    return matrix;
}

inline CjkProjected projectedOf(const Cell& cell)
{
    CjkPlane plane {};
    CjkRawFeatures raw {};
    CjkProjected projected {};
    CjkCellRawFeatures(cell.width, cell.height, cell.pixels.data(), plane, raw);
    ProjectFeatures(raw, stripMatrix(), {}, kCjkProjectionShift, projected);
    return projected;
}

struct Prototype {
    uint16_t code; // stored form
    CjkProjected vector;
};

// The data of a layout whose classes own the given prototypes; every class with prototypes is
// listed under centre 0, the other centres list nothing.
class DataBuilder {
public:
    explicit DataBuilder(const CjkDataLayout& layout)
        : m_layout(layout)
    {
    }

    // listed: whether centre 0 names the class (an unlisted class is reached only when a caller
    // adds it by name).
    DataBuilder& add(uint16_t cls, uint16_t code, const Cell& cell, bool listed = true)
    {
        m_classes[cls].push_back(Prototype {.code = code, .vector = projectedOf(cell)});
        if (!listed)
            m_unlisted.push_back(cls);
        return *this;
    }

    std::vector<uint8_t> bytes() const
    {
        CjkRecognitionData data;
        for (int b = 0; b < 256; ++b)
            data.values[static_cast<size_t>(b)] = static_cast<int16_t>(b);
        data.centres.assign(size_t {kCjkCentres} * kCjkProjected, 0);
        const auto entries = static_cast<size_t>((m_layout.matrixOffset - 34564) / 2);
        data.classList.assign(entries, 0);
        std::vector<uint8_t> prototypes(size_t {m_layout.prototypeCount} * kCjkProjected, 0);
        data.prototypeCodes.assign(m_layout.prototypeCount, 0);
        uint16_t listed = 0;
        uint32_t owned = 0;
        for (uint32_t cls = 0; cls < m_layout.classCount; ++cls) {
            data.classStarts.push_back(static_cast<uint16_t>(owned));
            const auto found = m_classes.find(static_cast<uint16_t>(cls));
            if (found == m_classes.end())
                continue;
            if (std::find(m_unlisted.begin(), m_unlisted.end(), cls) == m_unlisted.end())
                data.classList[listed++] = static_cast<uint16_t>(cls);
            for (const Prototype& prototype : found->second) {
                data.prototypeCodes[owned] = prototype.code;
                for (size_t i = 0; i < kCjkProjected; ++i)
                    prototypes[owned * kCjkProjected + i]
                        = static_cast<uint8_t>(std::clamp<int>(prototype.vector[i], 0, 255));
                ++owned;
            }
        }
        data.classStarts.push_back(static_cast<uint16_t>(owned));
        data.centreStarts.assign(kCjkCentres + 1, listed);
        data.centreStarts[0] = 0;
        data.matrix = stripMatrix();
        data.prototypes = prototypes;
        return WriteCjkRecognitionData(data, m_layout);
    }

private:
    CjkDataLayout m_layout;
    std::map<uint16_t, std::vector<Prototype>> m_classes;
    std::vector<uint32_t> m_unlisted;
};

} // namespace cjkfixture
