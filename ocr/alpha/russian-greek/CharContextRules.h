#pragma once

// The per-character rules of the Russian and Greek context passes: the frame's letter-shape rules
// with the modules' own letters, the Russian "№" before a number, and the Greek re-cuts of letters
// the extraction ran together (σ and r, r r r, r and π, ν and Γ, τ and r), the percent sign read as
// its three parts and the Greek letters read for digits.

struct FirstFrameLinePass;
struct ShapeRuleInput;

void CheckRussianCharContext(FirstFrameLinePass& pass, const ShapeRuleInput& in);
void CheckGreekCharContext(FirstFrameLinePass& pass, const ShapeRuleInput& in);
