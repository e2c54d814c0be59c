"""The files of a work tree that the checks of tools/ read: those git tracks and the new ones it does
not ignore, so that a build folder or an editor's leftovers never count."""

import subprocess
from pathlib import Path


def repo_files(root, suffixes):
    """Paths relative to `root`, sorted, of the files whose name ends with one of `suffixes`."""
    listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
                            cwd=root, check=True, capture_output=True).stdout.decode("utf-8")
    names = sorted({name for name in listed.split("\0") if name})
    return [name for name in names if name.endswith(tuple(suffixes)) and (Path(root) / name).is_file()]
