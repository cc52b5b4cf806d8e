#!/usr/bin/env python3
"""The mutation run's rules as they read a source: which statements a call
removal takes whole."""
import os
import sys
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


if __name__ == "__main__":
    unittest.main()
