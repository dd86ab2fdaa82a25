#!/usr/bin/env bash
# A Windows program alone on its console, as when a double click in the File
# Explorer starts it: under Wine, a program started in a terminal is alone on
# its console. After the dialogue it writes an empty line and "Prima Enter
# para fechar a janela.", waits for Enter and then ends with the dialogue's
# status. Started from cmd (a console shared with cmd) or with its output in
# a file, it ends as soon as the dialogue does, without that line.
# Usage: own_console.sh LAUNCHER... WEIGHTAVG.EXE (the launcher runs Wine)
set -u
cd "$(dirname "${@: -1}")" || exit 1
program=$(basename "${@: -1}")
wine=$(printf '%q ' "${@:1:$#-1}")
work=$(mktemp -d)
tmux=(tmux -L "own-console-$$" -f /dev/null)
trap '"${tmux[@]}" kill-server 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*"
    echo "--- screen:"
    "${tmux[@]}" capture-pane -pt "$t" 2>/dev/null
    exit 1
}
# shown TEXT [SECONDS]: whether TEXT is on the screen within SECONDS (20).
shown() {
    local tries=$((${2:-20} * 5))
    while ((tries-- > 0)); do
        "${tmux[@]}" capture-pane -pt "$t" | grep -qF -- "$1" && return 0
        sleep 0.2
    done
    return 1
}
# start COMMAND: runs it in a new terminal, then writes its status. Each
# run has a session of its own: ending the last one would end the tmux
# server, racing the start of the next.
session=0
start() {
    t=run$((++session))
    "${tmux[@]}" new-session -d -s "$t" -c "$PWD" -x 100 -y 20 "$1; echo \"status=\$?\"; sleep 600"
}
# console_taken: whether Wine's console has put the terminal in raw mode
# within 20 seconds. Keys typed before then are read by the terminal's
# line discipline, which turns Enter into a line feed that Wine then takes
# for Ctrl-J, not Enter.
console_taken() {
    local tty
    tty=$("${tmux[@]}" display-message -p -t "$t" '#{pane_tty}')
    for _ in $(seq 100); do
        stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon' && return 0
        sleep 0.2
    done
    return 1
}
# answer_weights: types 70 and x, each after its prompt. Wine's console can
# take some seconds to echo the first keys typed, but it keeps them.
answer_weights() {
    shown "Introduzir o peso:" || fail "no prompt"
    "${tmux[@]}" send-keys -t "$t" 70 Enter
    shown "peso:      70" 30 || fail "70 not taken"
    "${tmux[@]}" send-keys -t "$t" x Enter
}

# Alone on its console: the closing line, then a wait for Enter.
start "$wine $program"
answer_weights
shown "Prima Enter para fechar a janela." || fail "no closing line"
screen=$("${tmux[@]}" capture-pane -pt "$t")
expected=$(printf 'Media dos pesos introduzidos:   70.000000\n\nPrima Enter para fechar a janela.')
[[ $screen == *"$expected"* ]] || fail "the closing line is not on a line of its own after an empty one"
sleep 2
! shown "status=" 0 || fail "ended without waiting for Enter"
"${tmux[@]}" send-keys -t "$t" Enter
shown "status=1" || fail "did not end with the dialogue's status 1 after Enter"
echo "alone on its console: closing line shown, waited for Enter, status 1"

# Started from cmd, which shares the console: no closing line, no wait.
start "$wine cmd /c $program"
answer_weights
shown "status=1" || fail "did not end on its own when started from cmd"
! shown "Prima Enter" 0 || fail "closing line shown on a shared console"
echo "started from cmd: no closing line, status 1"

# Output to a file: no closing line there, no wait.
start "$wine $program >'$work/out'"
for _ in $(seq 100); do
    grep -qF "Introduzir o peso:" "$work/out" 2>/dev/null && break
    sleep 0.2
done
console_taken || fail "Wine's console never took the terminal"
"${tmux[@]}" send-keys -t "$t" 70 Enter x Enter
shown "status=1" 30 || fail "did not end on its own with its output in a file"
printf 'Introduzir o peso:\tIntroduzir o peso:\tMedia dos pesos introduzidos:\t70.000000' >"$work/expected"
cmp "$work/out" "$work/expected" || fail "output file: $(cat -A "$work/out")"
echo "output to a file: exactly the dialogue, status 1"
