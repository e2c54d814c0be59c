"""Reads the targets of a CMake tree without configuring it: every add_library and add_executable
with its sources (also those another file's target_sources adds), and every target_link_libraries,
also where a function of the tree makes them. Variables are substituted where the tree sets them
(set, list(APPEND), cmake_parse_arguments and a function's parameters); `if` is not evaluated, so
both branches count, which is what a graph of what may link what wants. Names that the tree does not
define (Qt6::Core, a package) are left to the caller to drop."""

import re
from dataclasses import dataclass, field
from pathlib import Path, PurePosixPath

TARGET_KINDS = {"add_library": "library", "add_executable": "executable"}
LIBRARY_KEYWORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "EXCLUDE_FROM_ALL", "WIN32",
                    "MACOSX_BUNDLE"}
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES",
                 "debug", "optimized", "general"}
BINARY_DIR = "<binary>"


@dataclass
class Argument:
    text: str
    quoted: bool


@dataclass
class Command:
    name: str
    arguments: list
    file: str
    line: int


@dataclass
class Target:
    name: str
    kind: str
    folder: str  # relative to the root, "" for the root
    sources: list = field(default_factory=list)  # relative to the root
    where: str = ""


@dataclass
class Link:
    source: str
    target: str
    where: str


class CMakeSyntaxError(Exception):
    pass


def parse_commands(text, file):
    """The commands of one CMake file in order, with their raw arguments."""
    commands = []
    at, line, size = 0, 1, len(text)
    identifier = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
    while True:
        at, line = skip_blanks(text, at, line)
        if at >= size:
            break
        match = identifier.match(text, at)
        if not match:
            raise CMakeSyntaxError(f"{file}:{line}: unexpected {text[at]!r}")
        start_line = line
        at = match.end()
        while at < size and text[at] in " \t":
            at += 1
        if at >= size or text[at] != "(":
            raise CMakeSyntaxError(f"{file}:{line}: {match.group()} is not followed by '('")
        arguments, at, line = parse_arguments(text, at + 1, line, file)
        commands.append(Command(match.group().lower(), arguments, file, start_line))
    return commands


def skip_blanks(text, at, line):
    """Past the white space and comments from `at` on, counting the lines they end."""
    while at < len(text):
        char = text[at]
        if char == "\n":
            line += 1
            at += 1
        elif char.isspace():
            at += 1
        elif char == "#":
            at, line = skip_comment(text, at, line)
        else:
            break
    return at, line


def skip_comment(text, at, line):
    bracket = re.compile(r"#\[(=*)\[").match(text, at)
    if bracket:
        end = text.find("]" + bracket.group(1) + "]", bracket.end())
        end = len(text) if end < 0 else end + len(bracket.group(1)) + 2
        return end, line + text.count("\n", at, end)
    end = text.find("\n", at)
    return (len(text) if end < 0 else end), line


def parse_arguments(text, at, line, file):
    arguments, depth, size, opening_line = [], 0, len(text), line
    while True:
        at, line = skip_blanks(text, at, line)
        if at >= size:
            break
        char = text[at]
        if char == ")" and depth == 0:
            return arguments, at + 1, line
        elif char == '"':
            end = at + 1
            while end < size and text[end] != '"':
                end += 2 if text[end] == "\\" else 1
            value = text[at + 1:end]
            line += value.count("\n")
            arguments.append(Argument(value, True))
            at = end + 1
        elif text.startswith("[", at) and re.compile(r"\[=*\[").match(text, at):
            opening = re.compile(r"\[(=*)\[").match(text, at)
            end = text.find("]" + opening.group(1) + "]", opening.end())
            if end < 0:
                raise CMakeSyntaxError(f"{file}:{line}: unclosed bracket argument")
            value = text[opening.end():end]
            line += value.count("\n")
            arguments.append(Argument(value, True))
            at = end + len(opening.group(1)) + 2
        else:
            end = at
            while end < size:
                c = text[end]
                if c.isspace() or c == '"' or c == "#" and depth == 0:
                    break
                if c == "(":
                    depth += 1
                elif c == ")":
                    if depth == 0:
                        break
                    depth -= 1
                elif c == "\\":
                    end += 1
                end += 1
            arguments.append(Argument(text[at:end], False))
            at = end
    raise CMakeSyntaxError(f"{file}:{opening_line}: unclosed command")


def substitute(text, scope):
    reference = re.compile(r"\$\{([^${}]*)\}")
    while True:
        replaced = reference.sub(lambda match: scope.get(match.group(1), ""), text)
        if replaced == text:
            return replaced
        text = replaced


def evaluate(arguments, scope):
    values = []
    for argument in arguments:
        value = substitute(argument.text, scope)
        if argument.quoted:
            values.append(value)
        else:
            values.extend(part for part in value.split(";") if part)
    return values


class Tree:
    """The targets and link edges of the CMake files `files` (paths relative to `root`)."""

    def __init__(self, root, files):
        self.root = Path(root)
        self.targets = {}
        self.links = []
        self.functions = {}
        # Sources a file adds to a target that another file, maybe read later, defines.
        self.added_sources = []
        parsed = {}
        for file in files:
            parsed[file] = self.collect_functions(parse_commands((self.root / file).read_text("utf-8"), file))
        for file, commands in parsed.items():
            folder = str(PurePosixPath(file).parent)
            folder = "" if folder == "." else folder
            scope = {"CMAKE_CURRENT_SOURCE_DIR": str(self.root / folder), "CMAKE_SOURCE_DIR": str(self.root),
                     "PROJECT_SOURCE_DIR": str(self.root), "CMAKE_CURRENT_BINARY_DIR": BINARY_DIR,
                     "CMAKE_BINARY_DIR": BINARY_DIR, "PROJECT_BINARY_DIR": BINARY_DIR}
            self.run(commands, scope, folder, depth=0)
        for name, sources in self.added_sources:
            if name in self.targets:
                self.targets[name].sources += sources

    def collect_functions(self, commands):
        """Keeps the bodies of function() and macro() and answers the commands outside them."""
        outside, body, opening = [], None, None
        for command in commands:
            if body is None and command.name in ("function", "macro"):
                opening, body = command, []
            elif body is not None and command.name in ("endfunction", "endmacro"):
                words = [argument.text for argument in opening.arguments]
                if not words:
                    raise CMakeSyntaxError(f"{opening.file}:{opening.line}: a function without a name")
                self.functions[words[0].lower()] = (words[1:], body)
                body = None
            elif body is not None:
                body.append(command)
            else:
                outside.append(command)
        if body is not None:
            raise CMakeSyntaxError(f"{opening.file}:{opening.line}: {opening.name} without its end")
        return outside

    def run(self, commands, scope, folder, depth):
        for command in commands:
            where = f"{command.file}:{command.line}"
            name = command.name
            if name in self.functions:
                if depth > 20:
                    raise CMakeSyntaxError(f"{where}: functions call each other too deep")
                parameters, body = self.functions[name]
                values = evaluate(command.arguments, scope)
                inner = dict(scope)
                for index, parameter in enumerate(parameters):
                    inner[parameter] = values[index] if index < len(values) else ""
                inner["ARGN"] = ";".join(values[len(parameters):])
                inner["ARGV"] = ";".join(values)
                self.run(body, inner, folder, depth + 1)
                continue
            values = evaluate(command.arguments, scope)
            if name == "set" and values:
                kept = [value for value in values[1:] if value != "PARENT_SCOPE"]
                if "CACHE" in kept:
                    kept = kept[:kept.index("CACHE")]
                scope[values[0]] = ";".join(kept)
            elif name == "list" and len(values) >= 2 and values[0] == "APPEND":
                scope[values[1]] = ";".join(part for part in [scope.get(values[1], "")] + values[2:] if part)
            elif name == "cmake_parse_arguments":
                self.parse_function_arguments(values, scope)
            elif name in TARGET_KINDS:
                self.add_target(values, TARGET_KINDS[name], folder, where)
            elif name == "target_sources" and values:
                self.added_sources.append((values[0], self.source_paths(values[1:], folder)))
            elif name == "target_link_libraries" and values:
                self.links += [Link(values[0], value, where) for value in values[1:] if value not in LINK_KEYWORDS]

    @staticmethod
    def parse_function_arguments(values, scope):
        if values and values[0] == "PARSE_ARGV":
            values = values[2:] + scope.get("ARGN", "").split(";")
        if len(values) < 4:
            return
        prefix, options, singles, multis = (values[0], set(values[1].split(";")), set(values[2].split(";")),
                                            set(values[3].split(";")))
        keywords = (options | singles | multis) - {""}
        for keyword in keywords:
            scope[f"{prefix}_{keyword}"] = ""
        current = None
        for value in values[4:]:
            if value in options:
                scope[f"{prefix}_{value}"] = "TRUE"
                current = None
            elif value in singles or value in multis:
                current = value
            elif current is not None:
                key = f"{prefix}_{current}"
                scope[key] = value if current in singles or not scope[key] else scope[key] + ";" + value
                if current in singles:
                    current = None

    def add_target(self, values, kind, folder, where):
        if not values:
            raise CMakeSyntaxError(f"{where}: a target without a name")
        name = values[0]
        if not name or "$" in name or "<" in name:
            raise CMakeSyntaxError(f"{where}: cannot read the target's name {name!r}")
        if "IMPORTED" in values[1:] or "ALIAS" in values[1:]:
            return
        if name in self.targets:
            raise CMakeSyntaxError(f"{where}: {name} is defined twice (also {self.targets[name].where})")
        sources = self.source_paths([value for value in values[1:] if value not in LIBRARY_KEYWORDS], folder)
        self.targets[name] = Target(name, kind, folder, sources, where)

    def source_paths(self, values, folder):
        """The sources that lie in the tree, relative to the root; generated ones are left out."""
        paths = []
        for value in values:
            if value in ("PUBLIC", "PRIVATE", "INTERFACE") or value.startswith(BINARY_DIR) or "$<" in value:
                continue
            path = Path(value) if Path(value).is_absolute() else self.root / folder / value
            try:
                relative = Path(path).resolve().relative_to(self.root.resolve())
            except ValueError:
                continue
            paths.append(relative.as_posix())
        return paths
