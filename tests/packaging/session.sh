# The session the installation checks put the program through, sourced by them: the sample tile
# opened with /t soon, a dump of the screen, and the tile saved through File > Save As... under
# the name house. The sourcing script has its scratch folder in $work.

# Writes the session's script to FILE.
write_session() {
  cat >"$1" <<'EOF'
wait 2
dump screen.bin
move 20 5
down left
up left
move 20 42
down left
up left
wait 2
type house
key Enter
wait 2
EOF
}

# Runs PROGRAM... headless in DIR, with no data directory set, through the session's script
# SCRIPT (named as the program finds it); what it writes goes to $work/out.txt and err.txt.
run_session() {
  local dir=$1 script=$2
  shift 2
  (cd "$dir" && env -u TESSELO_DATA TESSELO_HOST=headless TESSELO_SCRIPT="$script" \
    "$@" /t soon >"$work/out.txt" 2>"$work/err.txt")
}
