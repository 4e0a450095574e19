#!/usr/bin/python3
"""The README and the pages under docs/ hold together: every relative link names a file that
exists and, after '#', a heading of that file (as GitHub names a heading's anchor), and every
page under docs/ is linked from the README, where a newcomer starts.

Usage: links_test.py SOURCE (the repository's folder)."""

import re
import sys
from pathlib import Path

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^```.*?^```", re.MULTILINE | re.DOTALL)
CODE = re.compile(r"`[^`\n]*`")


def prose(text):
    """The text without its code, where a bracket is no link."""
    return CODE.sub("", FENCE.sub("", text))


def anchors(page):
    """The anchors GitHub gives the headings of a page: lower case, punctuation dropped, blanks
    turned into '-', a repeated one numbered."""
    seen = {}
    for line in FENCE.sub("", page.read_text(encoding="utf-8")).splitlines():
        heading = HEADING.match(line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        yield slug if count == 0 else f"{slug}-{count}"


def broken_links(page, source):
    """Each link of the page that leads nowhere, with why."""
    for target in LINK.findall(prose(page.read_text(encoding="utf-8"))):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        linked = (page.parent / path if path else page).resolve()
        if not linked.is_file() or source.resolve() not in linked.parents:
            yield f"{target}: no file {linked}"
        elif anchor and anchor not in set(anchors(linked)):
            yield f"{target}: no heading '{anchor}' in {linked.relative_to(source.resolve())}"


def main():
    source = Path(sys.argv[1])
    readme = source / "README.md"
    pages = [readme] + sorted((source / "docs").glob("*.md"))
    problems = [f"{page.relative_to(source)}: {problem}" for page in pages for problem in broken_links(page, source)]
    linked = {(readme.parent / target.partition("#")[0]).resolve()
              for target in LINK.findall(prose(readme.read_text(encoding="utf-8")))}
    problems += [f"README.md does not link {page.relative_to(source)}" for page in pages[1:]
                 if page.resolve() not in linked]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
