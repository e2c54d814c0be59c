#pragma once

// A font the CJK classifier builder draws its classes from.
struct TrainingFont {
    const char* path;
    int traditionalFace; // the face of a collection drawn for each Chinese set (and the Japanese and Korean ones)
    int simplifiedFace;
    bool latinOnly; // draws the letters, digits and marks only
};
