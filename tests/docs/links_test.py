#!/usr/bin/env python3
"""The README and the guides hold together.

Every relative link in README.md and docs/*.md (pictures too) leads to a file that exists, and,
where it names an anchor, to a heading of that file as GitHub makes anchors of headings. The
README's two commands are the targets the Makefile has and the ones CI runs.

Usage: links_test.py SOURCE_DIR
"""

import re
import sys
import unicodedata
from pathlib import Path

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$", re.M)
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s{0,3}(`{3,}|~{3,})")


def without_code(text, spans=True):
    """The text with fenced blocks (and inline code spans) blanked, line count kept."""
    lines, fence = [], None
    for line in text.split("\n"):
        m = FENCE.match(line)
        if fence:
            if m and m.group(1)[0] == fence[0] and len(m.group(1)) >= len(fence):
                fence = None
            lines.append("")
        elif m:
            fence = m.group(1)
            lines.append("")
        else:
            lines.append(re.sub(r"(`+)(?:(?!\1).)+?\1", "", line) if spans else line)
    return "\n".join(lines)


def slug(heading):
    """GitHub's anchor for a heading: lower case, markup and punctuation gone, blanks as -."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # links keep their text
    text = re.sub(r"<[^>]+>", "", text).replace("`", "")
    text = text.lower()
    kept = []
    for c in text:
        if c == " ":
            kept.append("-")
        elif c in "-_" or unicodedata.category(c)[0] in "LNM":
            kept.append(c)
    return "".join(kept)


def anchors(path):
    """Every anchor of a Markdown file; repeated headings get -1, -2, ... as on GitHub."""
    seen, result = {}, set()
    for line in without_code(path.read_text(encoding="utf-8"), spans=False).split("\n"):
        m = HEADING.match(line)
        if not m:
            continue
        base = slug(m.group(2))
        n = seen.get(base, 0)
        seen[base] = n + 1
        result.add(base if n == 0 else f"{base}-{n}")
    return result


def check_links(top, page, errors):
    text = without_code(page.read_text(encoding="utf-8"))
    targets = [m.group(1) for m in LINK.finditer(text)]
    targets += [m.group(1) for m in REFERENCE.finditer(text)]
    for target in targets:
        if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I) or target.startswith("//"):
            continue  # a web address or mail link, not a file of the tree
        where, _, anchor = target.partition("#")
        file = (page.parent / where).resolve() if where else page
        name = f"{page.relative_to(top)}: link {target}"
        if not file.exists():
            errors.append(f"{name}: no file {where}")
            continue
        try:
            file.relative_to(top)
        except ValueError:
            errors.append(f"{name}: leads out of the source tree")
            continue
        if anchor:
            if file.suffix != ".md":
                errors.append(f"{name}: an anchor into a file that is not Markdown")
            elif anchor not in anchors(file):
                errors.append(f"{name}: {file.relative_to(top)} has no heading #{anchor}")
    return len(targets)


def check_commands(top, errors):
    """The README's commands block names exactly make run and make test, and CI runs the latter."""
    readme = (top / "README.md").read_text(encoding="utf-8")
    m = re.search(r"^## Two commands\n+```sh\n(.*?)^```", readme, re.M | re.S)
    if not m:
        errors.append("README.md: no '## Two commands' section with a sh block")
        return
    commands = re.findall(r"^(make [a-z-]+)", m.group(1), re.M)
    if commands != ["make run", "make test"]:
        errors.append(f"README.md: the two commands are {commands}, not make run and make test")
    makefile = (top / "Makefile").read_text(encoding="utf-8")
    for command in commands:
        target = command.split()[1]
        if not re.search(rf"^{re.escape(target)}:", makefile, re.M):
            errors.append(f"Makefile: no target '{target}' for the README's '{command}'")
        if not re.search(rf"^\.PHONY:[^\n]*(?:\\\n[^\n]*)*\b{re.escape(target)}\b", makefile, re.M):
            errors.append(f"Makefile: '{target}' is not phony")
    ci = (top / ".ci" / "run").read_text(encoding="utf-8")
    ci_commands = re.findall(r"^\s*(make(?: [a-z-]+)*)\s*$", ci, re.M)
    if ci_commands != ["make test"]:
        errors.append(f".ci/run runs {ci_commands}, not the README's make test")
    # The README tells what make test runs; the Makefile's recipe must run each part.
    recipe = re.search(r"^test:.*\n((?:\t.*\n)+)", makefile, re.M)
    parts = {"Wine": "windows-test", "browser": "web-test", "ASan": "asan"}
    for words, part in parts.items():
        if words in m.group(1) and (not recipe or part not in recipe.group(1)):
            errors.append(f"Makefile: make test does not run {part}, which the README promises")


# GitHub's own anchors for a few headings, so that a change to slug() that breaks its rules fails.
SLUGS = [
    ("Tesselo on Windows", "tesselo-on-windows"),
    ("The page's figures", "the-pages-figures"),
    ("tsl: tile files from the shell", "tsl-tile-files-from-the-shell"),
    ("`tsl slice` and `--force`", "tsl-slice-and---force"),
    ("A \u2014 B", "a--b"),
    ("\u00dcber 2.0 [the web](https://example.org)", "\u00fcber-20-the-web"),
    ("snake_case stays", "snake_case-stays"),
]


def main():
    for heading, want in SLUGS:
        if slug(heading) != want:
            print(f"slug({heading!r}) is {slug(heading)!r}, GitHub makes {want!r}")
            return 1

    top = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    pages = [top / "README.md"] + sorted((top / "docs").glob("*.md"))
    errors = []
    count = sum(check_links(top, page, errors) for page in pages)
    check_commands(top, errors)
    for e in errors:
        print(e)
    if count == 0:
        print("no links found at all: the link pattern is broken")
        return 1
    print(f"{count} links in {len(pages)} pages checked, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
