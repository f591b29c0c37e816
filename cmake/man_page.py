"""Writes the man page of vorrel from its --help text, the one place the commands and options
are written (see UsageText in tools/cli/arguments.cpp for the layout it reads):
    man_page.py PROGRAM VERSION OUTPUT"""
import re
import subprocess
import sys

# Headings of the help's sections, and the man page's sections they make.
SECTIONS = {"options": "OPTIONS", "standard error": "DIAGNOSTICS", "exit status": "EXIT STATUS", "files": "FILES",
            "environment": "ENVIRONMENT", "examples": "EXAMPLES"}
ORDER = ["NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "DIAGNOSTICS", "FILES",
         "ENVIRONMENT", "EXAMPLES"]


def text(words):
    """Running text: troff's escapes and a request character at a line's start made plain."""
    out = words.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", out)


def term(words):
    """An option's names in bold and its placeholders in italics; other terms in bold."""
    parts = []
    for word in re.split(r"(\s+|,\s*|=)", words):
        if re.fullmatch(r"-{1,2}[a-z][a-z-]*", word):
            parts.append("\\fB" + text(word) + "\\fR")
        elif re.fullmatch(r"[A-Z][A-Z0-9_.,:#]*|FILE\.\w+", word) and words.lstrip().startswith("-"):
            parts.append("\\fI" + text(word) + "\\fR")
        elif word.strip() in ("", ",", "="):
            parts.append(word)
        else:
            parts.append("\\fB" + text(word) + "\\fR" if not words.lstrip().startswith("-") else text(word))
    return "".join(parts)


def indent(line):
    return len(line) - len(line.lstrip(" "))


def parse(help_text):
    lines = help_text.rstrip("\n").split("\n")
    if not lines or not lines[0].startswith("usage: vorrel "):
        raise SystemExit("the help text does not start with 'usage: vorrel'")
    at = 1
    description = []
    while at < len(lines) and not lines[at].startswith("  vorrel "):
        if lines[at].strip():
            description.append(lines[at].strip())
        at += 1
    commands = []  # (synopsis, description lines, [(option, text lines)])
    while at < len(lines) and not re.match(r"^[a-z][a-z ]*:$", lines[at]):
        line = lines[at]
        at += 1
        if not line.strip():
            continue
        if line.startswith("  vorrel "):
            commands.append([line.strip(), [], []])
        elif indent(line) > 6 and not commands[-1][1] and not commands[-1][2]:
            commands[-1][0] += " " + line.strip()
        elif indent(line) == 6 and line.lstrip().startswith("-"):
            name, _, rest = (re.split(r"(\s{2,})", line.strip(), maxsplit=1) + ["", ""])[:3]
            commands[-1][2].append([name, [rest] if rest else []])
        elif indent(line) > 6 and commands[-1][2]:
            commands[-1][2][-1][1].append(line.strip())
        elif indent(line) == 6:
            commands[-1][1].append(line.strip())
        else:
            raise SystemExit(f"the help text's line {at} is not in a command's layout: {line!r}")
    sections = []  # (heading, [(term or None, text lines)])
    while at < len(lines):
        line = lines[at]
        at += 1
        heading = re.match(r"^([a-z][a-z ]*):$", line)
        if heading:
            sections.append([heading.group(1), []])
        elif not line.strip():
            continue
        elif indent(line) == 2:
            item = line.strip()
            gap = re.search(r"\s{2,}", item)
            following = at < len(lines) and indent(lines[at]) > 2 and lines[at].strip()
            if gap:
                sections[-1][1].append([item[:gap.start()], [item[gap.end():]]])
            elif following:
                sections[-1][1].append([item, []])
            elif sections[-1][1] and sections[-1][1][-1][0] is None:
                sections[-1][1][-1][1].append(item)
            else:
                sections[-1][1].append([None, [item]])
        elif indent(line) > 2 and sections and sections[-1][1]:
            sections[-1][1][-1][1].append(line.strip())
        else:
            raise SystemExit(f"the help text's line {at} is not in a section's layout: {line!r}")
    return description, commands, sections


def page(help_text, version):
    description, commands, sections = parse(help_text)
    if not description:
        raise SystemExit("the help text has no description after its usage line")
    summary = re.split(r"[:.]", description[0], maxsplit=1)[0]
    out = {"NAME": [f"vorrel \\- {text(summary[0].lower() + summary[1:])}"]}
    out["SYNOPSIS"] = []
    for synopsis, _, _ in commands:
        words = synopsis.split(" ", 2)
        out["SYNOPSIS"] += [".PP", f"\\fBvorrel\\fR \\fB{text(words[1])}\\fR" + (f" {text(words[2])}" if len(words) > 2 else "")]
    out["DESCRIPTION"] = [text(" ".join(description))]
    out["COMMANDS"] = []
    for synopsis, lines, options in commands:
        out["COMMANDS"] += [".TP", f"\\fB{text(' '.join(synopsis.split(' ')[:2]))}\\fR", text(" ".join(lines))]
        if options:
            out["COMMANDS"].append(".RS")
            for name, more in options:
                out["COMMANDS"] += [".TP", term(name), text(" ".join(more))]
            out["COMMANDS"].append(".RE")
    for heading, items in sections:
        name = SECTIONS.get(heading, heading.upper())
        body = out.setdefault(name, [])
        for item, lines in items:
            if item is None:
                body += [".PP", text(" ".join(lines))]
            elif name == "EXAMPLES":
                body += [".PP", text(" ".join(lines)) + ":", ".PP", ".RS", ".EX", text(item), ".EE", ".RE"]
            else:
                body += [".TP", term(item) if name == "OPTIONS" else f"\\fB{text(item)}\\fR", text(" ".join(lines))]
    missing = [name for name in ORDER if not out.get(name)]
    if missing:
        raise SystemExit(f"the help text gives the man page no {', '.join(missing)}")
    out["SYNOPSIS"] = [".ad l"] + out["SYNOPSIS"] + [".ad b"]  # the commands' words not spread out
    lines = [f'.TH VORREL 1 "" "vorrel {version}" "User Commands"', ".nh"]
    for name in ORDER + [n for n in out if n not in ORDER]:
        lines += [f'.SH "{name}"' if " " in name else f".SH {name}"] + out[name]
    return "\n".join(lines) + "\n"


def main(program, version, output):
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    with open(output, "w") as f:
        f.write(page(help_text, version))


if __name__ == "__main__":
    main(*sys.argv[1:])
