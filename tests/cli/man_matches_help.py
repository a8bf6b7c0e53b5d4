#!/usr/bin/env python3
"""The manual pages say what the programs say of themselves.

usage: man_matches_help.py CLI WINDOW_PROGRAM MAN_DIR

examtext-cli(1) against `examtext-cli --help` and `--version`: the same
options, the same exit statuses, standard input, SIGPIPE, the environment
variable; examtext(1) against `examtext --version`.
"""
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from checks import check, failures  # noqa: E402


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60, check=True).stdout


def plain(roff):
    """The words of a manual page's source, its escapes undone."""
    return roff.replace("\\-", "-").replace("\\(aq", "'")


def section(text, name):
    found = re.search(r"^\.SH %s\n(.*?)(?=^\.SH |\Z)" % re.escape(name), text, re.S | re.M)
    return found.group(1) if found else ""


def options(text):
    return set(re.findall(r"(?<![\w-])(--(?:[a-z][a-z-]*)?)(?![\w-])", text))


def main():
    cli, window, man_dir = sys.argv[1:4]
    help_text = output(cli, "--help")
    version = output(cli, "--version").split()[-1]
    man = plain(Path(man_dir, "examtext-cli.1").read_text(encoding="utf-8"))

    check(re.search(r'^\.TH .*"examtext %s"' % re.escape(version), man, re.M) is not None,
          "the man page's title carries the version " + version)
    check(options(help_text) == options(man), "the same options in --help (%s) and the man page (%s)"
          % (sorted(options(help_text)), sorted(options(man))))
    listed = set(re.findall(r"^\.B (--[a-z-]+)$", section(man, "OPTIONS"), re.M))
    check(listed == options(help_text) - {"--"},
          "the man page's OPTIONS list every option of --help (listed %s)" % sorted(listed))

    statuses_help = set(re.findall(r"\b(\d+)\b", help_text[help_text.index("Exit status"):]))
    statuses_man = set(re.findall(r"^\.B (\d+)$", section(man, "EXIT STATUS"), re.M))
    check(statuses_help == statuses_man and "141" in statuses_man,
          "the same exit statuses: --help %s, man %s" % (sorted(statuses_help), sorted(statuses_man)))
    for words in ("standard input", "SIGPIPE", "EXAMTEXT_ONE_ENGINE"):
        check(words in help_text and words in man, "both say " + words)

    window_version = output(window, "--version").split()[-1]
    window_man = plain(Path(man_dir, "examtext.1").read_text(encoding="utf-8"))
    check(re.search(r'^\.TH .*"examtext %s"' % re.escape(window_version), window_man, re.M) is not None,
          "examtext(1) carries the window program's version " + window_version)
    check("--version" in section(window_man, "OPTIONS"), "examtext(1) lists --version")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
