#pragma once

// Digits in numbers and codes: a letter that looks like a digit (O o as 0, l I | as 1, S as 5, B as
// 8) reads as the digit where the text around it is a number ("1:O,6:O", "2O48", "A-2O48"), and
// stays a letter inside a word ("BOX", "CO2").

struct FirstFrameLinePass;

// Over the line's classes, word by word (runs of cells between spaces), each run of letters and
// digits between signs: a run that holds a digit and no letter but look-alikes takes the digits;
// a run of look-alikes alone takes them when every other run of its word is such a number and one
// holds a digit.
void ReadDigitsInNumbers(FirstFrameLinePass& pass);
