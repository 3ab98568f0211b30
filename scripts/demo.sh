# Sourced by run.sh and screenshots.sh: a demo pair of Torvel installations and settings that
# point at it, all under one folder.

# make_demo FOLDER: an old installation (1.8) with ghosts of both sets and both kinds in
# FOLDER/torvel-1.8, a new one (1.9) with its system folder in FOLDER/torvel-1.9.
make_demo() {
  local old="$1/torvel-1.8" new="$1/torvel-1.9"
  mkdir -p "$old/ghosts" "$old/ghosts_sib" "$new/system"
  local title
  for title in bigmap01 canyon02 harbour03; do
    printf '%s ghost record\r\nlaps 3\r\n' "$title" > "$old/ghosts/$title.grec"
  done
  for title in bigmap01 canyon02; do printf 'boo' > "$old/ghosts/$title.boo_01"; done
  for title in keep04 marsh05; do
    printf '%s ghost record\r\nlaps 2\r\n' "$title" > "$old/ghosts_sib/$title.grec"
  done
  printf 'boo' > "$old/ghosts_sib/keep04.boo_01"
}

# seed_settings CONFIG_HOME OLD NEW: Korvane's settings file under CONFIG_HOME (used as
# XDG_CONFIG_HOME), holding the pair, so the folder dialog opens filled with it.
seed_settings() {
  mkdir -p "$1/Ombrel"
  printf '[Paths]\nNewTorvel=%s\nOldTorvel=%s\n' "$3" "$2" > "$1/Ombrel/Korvane.conf"
}
