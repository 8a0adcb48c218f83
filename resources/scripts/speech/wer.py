"""Word error rate: the fewest substitutions, deletions and insertions that turn the
words heard into the words said, divided by the number of words said. The alignment
behind it names each missed word and what was heard in its place."""

from .words import words


def align(said, heard):
    """The edit steps from the list said to the list heard, in order: tuples (kind, said
    word or None, heard word or None) with kind "ok", "sub", "del" or "ins". Among equally
    short alignments a substitution is preferred over a deletion plus an insertion."""
    rows, cols = len(said), len(heard)
    cost = [[0] * (cols + 1) for _ in range(rows + 1)]
    for i in range(1, rows + 1):
        cost[i][0] = i
    for j in range(1, cols + 1):
        cost[0][j] = j
    for i in range(1, rows + 1):
        for j in range(1, cols + 1):
            diagonal = cost[i - 1][j - 1] + (said[i - 1] != heard[j - 1])
            cost[i][j] = min(diagonal, cost[i - 1][j] + 1, cost[i][j - 1] + 1)
    steps = []
    i, j = rows, cols
    while i or j:
        if i and j and cost[i][j] == cost[i - 1][j - 1] + (said[i - 1] != heard[j - 1]):
            steps.append(("ok" if said[i - 1] == heard[j - 1] else "sub", said[i - 1], heard[j - 1]))
            i, j = i - 1, j - 1
        elif i and cost[i][j] == cost[i - 1][j] + 1:
            steps.append(("del", said[i - 1], None))
            i -= 1
        else:
            steps.append(("ins", None, heard[j - 1]))
            j -= 1
    steps.reverse()
    return steps


def errors(said, heard):
    """(number of errors, number of words said) for two texts."""
    steps = align(words(said), words(heard))
    return sum(kind != "ok" for kind, _, _ in steps), len(words(said))


def word_error_rate(pairs):
    """The error rate over (said, heard) text pairs, as a fraction; None without words."""
    wrong = total = 0
    for said, heard in pairs:
        e, n = errors(said, heard)
        wrong += e
        total += n
    return wrong / total if total else None


def missed_words(said, heard):
    """(word said, words heard instead or None) for each word said that was not heard."""
    out = []
    steps = align(words(said), words(heard))
    for kind, word, got in steps:
        if kind == "sub":
            out.append((word, got))
        elif kind == "del":
            out.append((word, None))
    return out
