#pragma once

// Puts the engine's stages behind its seams, for whoever starts the engine (the facade) and for the
// tests that read pages end to end. The one place that links the recognisers: the entry points
// reach them only through the engine state.

class OcrEngineState;

// Fills every seam: the dispatch's line stages, the line finder, the pen-camera kernel and the
// alphabetic recognisers built so far (the Turkish, Central European and Western European modules
// of the first frame); every other seam gets its not-available object, whatever it held before. A
// language without its recogniser still loads its word data, and its lines fail.
void InstallOcrEngineStages(OcrEngineState& state);
