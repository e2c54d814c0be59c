#!/usr/bin/env python3
"""Fails when the targets of the tree do not stack as tools/layers.txt ranks them, bottom to top.

A target depends on another when it links it (target_link_libraries in the CMake lists) or when one
of its files includes a header of the other (the folder of a header names its target: the target
whose sources hold the header's source file, else the one target defined in the nearest folder
above it). Every such edge must point down or across a rank, never up, and no set of targets may
depend on each other in a circle. Every target must be ranked; a ranked name that no target bears
yet is fine, so a line may name a target before it lands. The tests and the benchmarks stand above
everything and are not read. Runs on the CMake lists and sources alone, before anything is built.

    tools/check_layers.py [--root DIR] [--layers FILE] [--graph]
"""

import argparse
import posixpath
import re
import sys
from collections import defaultdict
from pathlib import Path, PurePosixPath

sys.path.insert(0, str(Path(__file__).resolve().parent))
from cmake_targets import CMakeSyntaxError, Tree  # noqa: E402
from repo_files import repo_files  # noqa: E402

UNREAD_FOLDERS = ("tests/", "bench/")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def read_layers(path):
    """Rank of each named target (0 is the bottom) and the problems of the list itself."""
    ranks, problems = {}, []
    rank = 0
    for number, line in enumerate(Path(path).read_text("utf-8").splitlines(), start=1):
        names = line.split("#", 1)[0].split()
        if not names:
            continue
        for name in names:
            if name in ranks:
                problems.append(f"{path}:{number}: {name} is ranked twice")
            ranks[name] = rank
        rank += 1
    return ranks, problems


def owners_of_files(tree, files):
    """The targets each source file belongs to."""
    owners = defaultdict(set)
    for target in tree.targets.values():
        for source in target.sources:
            owners[source].add(target.name)
    folder_targets = defaultdict(list)
    for target in tree.targets.values():
        folder_targets[target.folder].append(target)
    for file in files:
        if owners[file]:
            continue
        path = PurePosixPath(file)
        for suffix in (".cpp", ".cc", ".c"):
            owners[file] |= owners.get(str(path.with_suffix(suffix)), set())
        folder = path.parent
        while not owners[file]:
            key = "" if str(folder) == "." else str(folder)
            defined = folder_targets.get(key, [])
            libraries = [target.name for target in defined if target.kind == "library"]
            if len(libraries) == 1 or len(defined) == 1:
                owners[file].add(libraries[0] if libraries else defined[0].name)
            if defined or key == "":
                break
            folder = folder.parent
    return owners


def dependency_edges(root, tree, files, unowned):
    """{(from, to): where the first such dependency is written} over the targets of the tree; the files
    whose target cannot be told go to `unowned`."""
    edges = {}
    for link in tree.links:
        if link.source in tree.targets and link.target in tree.targets and link.source != link.target:
            edges.setdefault((link.source, link.target), f"{link.where} links {link.target}")
    owners = owners_of_files(tree, files)
    known = set(files)
    for file in files:
        if not owners[file]:
            unowned.append(file)
            continue
        folder = PurePosixPath(file).parent
        for number, line in enumerate((root / file).read_text("utf-8", errors="replace").splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = next((candidate for candidate in (match.group(1), posixpath.normpath(folder / match.group(1)))
                             if candidate in known), None)
            if included is None:
                continue
            for source in owners[file]:
                for target in owners[included] - {source}:
                    edges.setdefault((source, target), f"{file}:{number} includes {included}")
    return edges


def cycles(nodes, edges):
    """Each set of targets that depend on each other in a circle, as one circle through it."""
    following = defaultdict(list)
    for source, target in sorted(edges):
        following[source].append(target)
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(following[start]))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = len(index)
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(following[successor])))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.add(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(circle_through(min(component), component, following))
    return found


def circle_through(start, component, following):
    """The shortest path from `start` back to itself inside `component`."""
    previous, frontier = {start: None}, [start]
    while frontier:
        reached = []
        for node in frontier:
            for successor in following[node]:
                if successor == start:
                    path = [node]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    return list(reversed(path)) + [start]
                if successor in component and successor not in previous:
                    previous[successor] = node
                    reached.append(successor)
        frontier = reached
    return [start]


def check(root, layers_path, show_graph=False, out=sys.stdout):
    """Prints what is wrong and answers whether the tree passes."""
    root = Path(root)
    ranks, problems = read_layers(layers_path)
    read = [file for file in repo_files(root, ("CMakeLists.txt", ".cmake") + SOURCE_SUFFIXES)
            if not file.startswith(UNREAD_FOLDERS)]
    try:
        tree = Tree(root, [file for file in read if file.endswith(("CMakeLists.txt", ".cmake"))])
    except CMakeSyntaxError as error:
        print(f"Cannot read the CMake lists: {error}", file=out)
        return False
    unowned = []
    edges = dependency_edges(root, tree, [file for file in read if file.endswith(SOURCE_SUFFIXES)], unowned)
    if show_graph:
        for (source, target), where in sorted(edges.items()):
            print(f"{source} -> {target}    {where}", file=out)
    for name in sorted(set(tree.targets) - set(ranks)):
        problems.append(f"{name} ({tree.targets[name].where}) is not ranked: give it a line of {layers_path}")
    for file in unowned:
        problems.append(f"{file} lies where several targets are defined and none lists it: add it to its target's sources")
    for (source, target), where in sorted(edges.items()):
        if source in ranks and target in ranks and ranks[target] > ranks[source]:
            problems.append(f"{source} reaches up to {target}, ranked above it: {where}")
    for circle in cycles(tree.targets, edges):
        steps = [f"  {a} -> {b}: {edges[(a, b)]}" for a, b in zip(circle, circle[1:])]
        problems.append("Targets depend on each other in a circle:\n" + "\n".join(steps))
    for problem in problems:
        print(problem, file=out)
    return not problems


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=here.parent, help="the tree to check (the repository)")
    parser.add_argument("--layers", default=here / "layers.txt", help="the ranks, bottom first")
    parser.add_argument("--graph", action="store_true", help="print every edge with where it is written")
    arguments = parser.parse_args()
    return 0 if check(arguments.root, arguments.layers, arguments.graph) else 1


if __name__ == "__main__":
    sys.exit(main())
