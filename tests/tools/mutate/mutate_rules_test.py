#!/usr/bin/env python3
"""The mutation run's rules as they read a source: which statements a call
removal takes whole, and which mutant an entry of the equivalents covers."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))
import mutate  # noqa: E402


def removed_calls(body):
    source = "void f() {\n" + body + "\n}\n"
    return [source[m.start:m.end].strip() for m in mutate.mutants_of("f.cpp", source)
            if m.rule == "call removed"]


class CallRemoval(unittest.TestCase):
    def test_a_call_statement_goes_whole_a_chain_of_calls_too(self):
        rows = [
            ("send(code, body);", ["send(code, body);"]),
            ("Requests::unowned().send(code, std::move(body));",
             ["Requests::unowned().send(code, std::move(body));"]),
            ("a->b()->c(1).d<int>(2);", ["a->b()->c(1).d<int>(2);"]),
            ("cell->textLabel()->setText(\n    text);", ["cell->textLabel()->setText(\n    text);"]),
            # What is no statement of calls alone stays.
            ("x = make().value(1);", []),
            ("make().field = 1;", []),
            ("return make().value();", []),
        ]
        for body, expected in rows:
            with self.subTest(body=body):
                self.assertEqual(removed_calls(body), expected)


class EquivalentEntries(unittest.TestCase):
    def test_an_entry_covers_its_own_lines_mutant_even_when_that_is_left_out(self):
        with tempfile.TemporaryDirectory() as work:
            source = os.path.join(work, "f.cpp")
            with open(source, "w") as f:
                f.write("void f(bool a) {\n  if (a) return;\n}\nvoid g(bool a) {\n"
                        "  if (a) return;\n}\n")
            doors = os.path.join(work, "doors.txt")
            with open(doors, "w") as f:
                f.write(source + " some_tests.Suite\n")
            equivalent = os.path.join(work, "equivalent.txt")
            with open(equivalent, "w") as f:
                f.write(f"{source}:5: return removed: if (a) return;  =>  if (a) ; -- why\n")
            listed = {}
            for lines in ("2-2", "5-5", "1-"):
                out = subprocess.run(
                    [sys.executable, os.path.join(HERE, "..", "..", "..", "scripts", "mutate.py"),
                     "--list", "--doors", doors, "--equivalent", equivalent, "--lines", lines,
                     source], capture_output=True, text=True, check=True).stdout
                listed[lines] = [l for l in out.splitlines() if "return removed" in l]
            self.assertEqual(len(listed["2-2"]), 1)
            self.assertFalse(listed["2-2"][0].startswith("equivalent"), listed["2-2"])
            self.assertTrue(listed["5-5"][0].startswith("equivalent"), listed["5-5"])
            self.assertEqual([l.startswith("equivalent") for l in listed["1-"]], [False, True])


if __name__ == "__main__":
    unittest.main()
