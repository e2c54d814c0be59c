"""tools/finnish_word_forms.py and build_word_dictionary.py --finnish-forms over a few headwords, with
Voikko's Finnish morphology (voikko-fi, which the build needs): the forms running text writes come
out ("mökillä", "vuonna", "paistoimme"), what Voikko refuses and the headwords themselves do not, and
the same headwords give the same bytes."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parents[3] / "tools"
sys.path.insert(0, str(TOOLS))

import finnish_word_forms  # noqa: E402

HEADWORDS = ["mökki", "laituri", "ranta", "vuosi", "paistaa", "kertoa", "nainen"]


class FinnishWordForms(unittest.TestCase):
    def test_inflected_forms_are_the_accepted_ones(self):
        forms = finnish_word_forms.inflected_forms(HEADWORDS)
        self.assertEqual(forms, sorted(forms))
        for form in ["mökillä", "laiturilla", "rannalla", "vuonna", "paistoimme", "kertoi", "naisen", "mökkejä"]:
            self.assertIn(form, forms)
        for refused in ["mökkillä", "mökitlä", "rannatia", "paistaimme", "mökki"]:
            self.assertNotIn(refused, forms)

    def test_only_what_the_speller_accepts_is_kept(self):
        accepted = {"talossa", "talot", "talo"}
        self.assertEqual(finnish_word_forms.inflected_forms(["talo"], accepted.__contains__), ["talossa", "talot"])

    def test_the_builder_writes_the_forms_the_same_way_twice(self):
        with tempfile.TemporaryDirectory() as folder:
            index = Path(folder) / "fin-eng.index"
            index.write_text("00databaseinfo\tc\tRA\n" + "".join(f"{word}\tA\tB\n" for word in HEADWORDS),
                             encoding="utf-8")
            outputs = []
            for name in ["a.dat", "b.dat"]:
                output = Path(folder) / name
                subprocess.run([sys.executable, str(TOOLS / "build_word_dictionary.py"), "eightbit", str(output),
                                str(index), "--encoding", "latin-1", "--longest", "30", "--dictd-index",
                                "--finnish-forms"], check=True, capture_output=True)
                outputs.append(output.read_bytes())
            self.assertEqual(outputs[0], outputs[1])
            for word in ["mökillä", "vuonna", "paistoimme", "ranta"]:
                self.assertIn(word.encode("latin-1"), outputs[0])


if __name__ == "__main__":
    unittest.main()
