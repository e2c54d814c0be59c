#pragma once

// Puts the engine's stages behind its seams, for whoever starts the engine (the facade) and for the
// tests that read pages end to end.

class OcrEngineState;

// Fills every seam: the dispatch's line stages and the alphabetic recognisers built so far (the
// Turkish and the Central European module of the first frame); every other seam gets its
// not-available object, whatever it held before. A language without its recogniser still loads
// its word data, and its lines fail; pages cannot be cut into lines until the line finder exists.
void InstallOcrEngineStages(OcrEngineState& state);
