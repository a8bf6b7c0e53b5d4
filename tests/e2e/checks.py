"""The checks' record, for the test scripts: each check prints a line
("ok" or "FAIL") and a failed one is kept, so that a script runs on and
ends with a status."""

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok
