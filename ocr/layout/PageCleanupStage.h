#pragma once

// The page clean-up of this folder behind the engine's PageCleanup seam: the re-segmentation of
// lines (LineResegmentation.h) and the strip check of pen-camera pictures (PenStripCheck.h). The
// engine's assembly installs it.

class PageCleanup;

PageCleanup& LayoutPageCleanup();
