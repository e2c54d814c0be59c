#pragma once

// Puts the engine's stages behind its seams, for whoever starts the engine (the facade) and for the
// tests that read pages end to end.

class OcrEngineState;

// Installs the dispatch's line stages and the alphabetic recognisers built so far (the Turkish and
// the Central European module of the first frame). Seams of recognisers not built yet stay as they
// are: a language without its recogniser still loads its word data, and its lines fail.
void InstallOcrEngineStages(OcrEngineState& state);
