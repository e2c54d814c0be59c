"""tools/korean_word_sources.py's forms over a small affix file and dictionary written as hunspell-ko
writes them (conjoining jamo, flag aliases): each rule strips, checks its condition and adds; a rule
of more syllables than allowed, an entry without flags and one of an unknown alias add nothing."""

import sys
import tempfile
import unicodedata
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools"))

import korean_word_sources  # noqa: E402

AFF = """SET UTF-8
FLAG num
AF 2
AF 1
AF 2,3
SFX 1 Y 2
SFX 1 다 서 [ᅡ]다
SFX 1 다 셔서요 [ᅡ]다
SFX 2 Y 1
SFX 2 0 가 [ᅡᅵ]
SFX 3 Y 2
SFX 3 0 이 [ᆨ]
SFX 3 0 에서 .
"""

DIC = ["5", "가다/1", "비/2", "학/2", "먹다", "하다/9"]


def forms(most_added):
    with tempfile.TemporaryDirectory() as folder:
        aff, dic = Path(folder) / "ko.aff", Path(folder) / "ko.dic"
        aff.write_text(unicodedata.normalize("NFD", AFF), encoding="utf-8")
        dic.write_text(unicodedata.normalize("NFD", "\n".join(DIC) + "\n"), encoding="utf-8")
        return korean_word_sources.derived_forms(dic, aff, most_added)


class DerivedForms(unittest.TestCase):
    def test_rules_strip_check_their_condition_and_add(self):
        self.assertEqual(forms(1), ["가서", "비가", "학이"])

    def test_a_rule_of_more_syllables_waits_for_a_larger_bound(self):
        self.assertEqual(forms(2), ["가서", "비가", "비에서", "학에서", "학이"])
        self.assertEqual(forms(3), ["가서", "가셔서요", "비가", "비에서", "학에서", "학이"])

    def test_syllables_counted_by_leading_consonant(self):
        count = korean_word_sources.syllable_count
        self.assertEqual([count(unicodedata.normalize("NFD", t)) for t in ["ᆸ니다", "서", "ᆷ", "셔서요"]], [2, 1, 0, 3])


if __name__ == "__main__":
    unittest.main()
