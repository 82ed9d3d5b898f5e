#!/usr/bin/env bash
# Prints deb-src entries (deb822 stanzas) that mirror the binary `deb` entries configured in
# an apt configuration folder (default /etc/apt): the same URIs, suites, components and key,
# so that `apt-get source` fetches from wherever this machine gets its packages. Reads both
# one-line sources.list files and deb822 .sources files; skips disabled stanzas and leaves
# out suites that already have a deb-src entry. Prints nothing when there is nothing to add.
#   scripts/deb-src-entries.sh [apt-folder] [file-to-ignore]
set -euo pipefail

apt_dir=${1:-/etc/apt}
ignore=${2:-}

files=()
[ -f "$apt_dir/sources.list" ] && files+=("$apt_dir/sources.list")
for f in "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources; do
  [ -f "$f" ] && [ "$f" != "$ignore" ] && files+=("$f")
done
[ ${#files[@]} -gt 0 ] || exit 0

# Every entry becomes one record "type<TAB>uri<TAB>suite<TAB>components<TAB>signed-by", then
# the deb records whose (uri, suite) no deb-src record covers are printed as stanzas.
for f in "${files[@]}"; do
  case "$f" in
  *.sources)
    awk -v OFS='\t' '
      function flush(   t, u, s, nt, nu, ns, i, j, k, types, uris, suites) {
        if (enabled != "no" && f["types"] != "") {
          nt = split(f["types"], types, " "); nu = split(f["uris"], uris, " ")
          ns = split(f["suites"], suites, " ")
          for (i = 1; i <= nt; i++) for (j = 1; j <= nu; j++) for (k = 1; k <= ns; k++)
            print types[i], uris[j], suites[k], f["components"], f["signed-by"]
        }
        delete f; enabled = ""; last = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (last == "signed-by") f["signed-by"] = ""; next } # inline key: not carried
      {
        name = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", value); gsub(/[ \t]+/, " ", value)
        if (name == "enabled") enabled = tolower(value); else f[name] = value
        last = name
      }
      END { flush() }' "$f"
    ;;
  *)
    awk -v OFS='\t' '
      { sub(/#.*/, "") }
      NF < 3 || ($1 != "deb" && $1 != "deb-src") { next }
      {
        type = $1; key = ""; i = 2
        if ($2 ~ /^\[/) { # options up to the closing bracket
          for (; i <= NF; i++) {
            option = $i; gsub(/[][]/, "", option)
            if (option ~ /^signed-by=/) key = substr(option, 11)
            if ($i ~ /\]$/) { i++; break }
          }
        }
        uri = $i; suite = $(i + 1); components = ""
        for (j = i + 2; j <= NF; j++) components = components (components == "" ? "" : " ") $j
        if (uri != "" && suite != "") print type, uri, suite, components, key
      }' "$f"
    ;;
  esac
done | awk -F '\t' '
  { type[NR] = $1; uri[NR] = $2; suite[NR] = $3; comps[NR] = $4; key[NR] = $5
    if ($1 == "deb-src") covered[$2 " " $3] = 1 }
  END {
    # One stanza per (uri, suite), in the order first met, with the components of all its
    # deb entries.
    for (n = 1; n <= NR; n++) {
      id = uri[n] " " suite[n]
      if (type[n] != "deb" || (id in covered)) continue
      if (!(id in first)) { first[id] = n; order[++ids] = id; merged[id] = "" }
      c = split(comps[n], list, " ")
      for (j = 1; j <= c; j++)
        if (index(" " merged[id] " ", " " list[j] " ") == 0)
          merged[id] = merged[id] (merged[id] == "" ? "" : " ") list[j]
    }
    for (i = 1; i <= ids; i++) {
      n = first[order[i]]
      if (i > 1) print ""
      print "Types: deb-src"; print "URIs: " uri[n]; print "Suites: " suite[n]
      if (merged[order[i]] != "") print "Components: " merged[order[i]]
      if (key[n] != "") print "Signed-By: " key[n]
    }
  }'
