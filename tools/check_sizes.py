#!/usr/bin/env python3
"""Fails when a hand-written file grows past 800 lines or a C++ function past 100, unless
tools/size_offenders.txt lists it at that size or more: the list holds the offenders as they stand, so
only a new one or one that has grown fails. Generated files (those that say "do not edit" in their
opening lines) are left out. `--write` rewrites the list from the tree.

A function is what opens with a brace alone on its line (the house style puts a function's brace
there and no other), outside another function; it counts from its first line of declaration to its
closing brace, lambdas and nested classes within it included.

    tools/check_sizes.py [--root DIR] [--list FILE] [--write]
"""

import argparse
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from repo_files import repo_files  # noqa: E402

FILE_LIMIT = 800
FUNCTION_LIMIT = 100
CPP_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
CHECKED_SUFFIXES = CPP_SUFFIXES + (".py", ".sh", ".cmake", "CMakeLists.txt")
GENERATED = re.compile(r"do not edit", re.IGNORECASE)
LIST_HEADER = """\
# Hand-written files over 800 lines and C++ functions over 100 lines, at their present size: each may
# shrink but not grow, and one not listed fails tools/check_sizes.py. After cutting one, run
# `tools/check_sizes.py --write` to tighten the list.
"""


def blank_comments_and_literals(text):
    """`text` with comments, string and character literals blanked, newlines kept, so that braces and
    parentheses count only where they are code."""
    out, at, size = [], 0, len(text)
    while at < size:
        if text.startswith("//", at):
            end = text.find("\n", at)
            end = size if end < 0 else end
        elif text.startswith("/*", at):
            end = text.find("*/", at + 2)
            end = size if end < 0 else end + 2
        elif text[at] == '"' or text[at] == "'" and not (at > 0 and text[at - 1].isdigit()):  # 1'000 is a number
            raw = re.compile(r'R"([^(\s]*)\(').match(text, at - 1) if at > 0 and text[at - 1] == "R" else None
            if raw:
                end = text.find(")" + raw.group(1) + '"', at)
                end = size if end < 0 else end + len(raw.group(1)) + 2
            else:
                end = at + 1
                while end < size and text[end] != text[at] and text[end] != "\n":
                    end += 2 if text[end] == "\\" else 1
                end = min(end + 1, size)
        else:
            out.append(text[at])
            at += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[at:end]))
        at = end
    return "".join(out)


def function_name(signature):
    """The name a declaration gives, qualified as written (`Grouping::run`, `operator==`)."""
    depth = 0
    for index, char in enumerate(signature):
        if char == "(" and depth == 0:
            before = signature[:index].rstrip()
            operator = re.search(r"(?:[\w~]+::)*operator\s*(?:\(\)|[^\s\w(]+|\s\w+)$", before)
            if operator:
                return re.sub(r"\s+", "", operator.group())
            name = re.search(r"[\w~][\w:~]*$", before)
            if name:
                return name.group()
        if char in "(<[":
            depth += 1
        elif char in ")>]" and depth > 0:
            depth -= 1
    return None


def long_functions(text):
    """(name, lines) of each function of a C++ source longer than the limit, in order."""
    lines = blank_comments_and_literals(text).split("\n")
    found, depth, opened = [], 0, None
    for number, line in enumerate(lines):
        if opened is None and line.strip() == "{":
            start = number
            while start > 0:
                previous = lines[start - 1].strip()
                if not previous or previous.startswith("#") or previous.endswith((";", "{", "}")) or (
                        previous.endswith(":") and not previous.endswith("::")):
                    break
                start -= 1
            signature = " ".join(part.strip() for part in lines[start:number])
            name = function_name(signature) if ")" in signature else None
            if name:
                opened = (name, start, depth)
        for char in line:
            if char == "{":
                depth += 1
            elif char == "}":
                depth -= 1
                if opened is not None and depth == opened[2]:
                    length = number - opened[1] + 1
                    if length > FUNCTION_LIMIT:
                        found.append((opened[0], length))
                    opened = None
    return found


def offenders(root):
    """{key: lines} of every file and function over its limit: a file's key is its path, a
    function's its path and name."""
    found = {}
    for path in repo_files(root, CHECKED_SUFFIXES):
        text = (Path(root) / path).read_text("utf-8", errors="replace")
        if GENERATED.search("\n".join(text.split("\n")[:10])):
            continue
        count = text.count("\n") + (0 if text.endswith("\n") or not text else 1)
        if count > FILE_LIMIT:
            found[path] = count
        if path.endswith(CPP_SUFFIXES):
            for name, length in long_functions(text):
                key = f"{path}:{name}"
                found[key] = max(length, found.get(key, 0))
    return found


def read_list(path):
    listed = {}
    for line in Path(path).read_text("utf-8").splitlines():
        words = line.split("#", 1)[0].split()
        if len(words) == 2 and words[1].isdigit():
            listed[words[0]] = int(words[1])
        elif words:
            raise ValueError(f"{path}: cannot read {line!r}: a line is a path (with :function) and its lines")
    return listed


def write_list(path, found):
    rows = [f"{key} {lines}" for key, lines in sorted(found.items())]
    Path(path).write_text(LIST_HEADER + "\n".join(rows) + "\n", "utf-8")


def check(root, list_path, out=sys.stdout):
    found = offenders(root)
    try:
        listed = read_list(list_path)
    except (OSError, ValueError) as error:
        print(error, file=out)
        return False
    passed = True
    for key, lines in sorted(found.items()):
        limit = FUNCTION_LIMIT if ":" in key else FILE_LIMIT
        if key not in listed:
            print(f"{key}: {lines} lines, over {limit}: cut it", file=out)
            passed = False
        elif lines > listed[key]:
            print(f"{key}: grew from {listed[key]} to {lines} lines, over {limit}: cut it", file=out)
            passed = False
    shrunk = [key for key, lines in listed.items() if found.get(key, 0) < lines]
    if shrunk and passed:
        print(f"{len(shrunk)} listed offenders shrank or went: `tools/check_sizes.py --write` tightens "
              f"{list_path}", file=out)
    return passed


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=here.parent, help="the tree to check (the repository)")
    parser.add_argument("--list", default=here / "size_offenders.txt", help="the offenders as they stand")
    parser.add_argument("--write", action="store_true", help="rewrite the list from the tree")
    arguments = parser.parse_args()
    if arguments.write:
        write_list(arguments.list, offenders(arguments.root))
        return 0
    return 0 if check(arguments.root, arguments.list) else 1


if __name__ == "__main__":
    sys.exit(main())
