#!/usr/bin/env bash
# Checks that the code speaks the program's own words: no tracked file under the checked
# folders, and no tracked file name, uses the words of the design documents that stay
# outside the code. The document words count in any case and as a piece of an identifier
# too (FooBar_baz splits into Foo, Bar and baz), so a type named after them counts like the
# word in a comment. The section word counts only capitalised and whole, so that "part of"
# in prose and names such as SkipEmptyParts or mPartSum are not hits. Needs no build.
#
#   scripts/check-words.sh [root]     check root (default: this repository)
#   scripts/check-words.sh --self-test
#
# Prints every hit as file:line: word and exits 1 when there is one.
set -euo pipefail

SELF=scripts/check-words.sh
AREAS=(src tests bench fuzz scripts README.md CMakeLists.txt CMakePresets.json .ci)

# The words, built so that this file does not hold them whole.
DOC_WORDS="s""pec s""pecs s""pecified s""pecifies s""pecification s""pecifications"
SECTION_WORDS="P""art P""arts P""ART P""ARTS"

check() {
  local root=$1
  [ -d "$root/.git" ] || [ -f "$root/.git" ] || { echo "check-words: $root is not a git work tree" >&2; return 2; }
  (cd "$root" && git ls-files -z -- "${AREAS[@]}") |
    (cd "$root" && DOC_WORDS="$DOC_WORDS" SECTION_WORDS="$SECTION_WORDS" SELF="$SELF" perl -0 -ne '
      BEGIN {
        %doc = map { $_ => 1 } split " ", $ENV{DOC_WORDS};
        %section = map { $_ => 1 } split " ", $ENV{SECTION_WORDS};
        $bad = 0;
      }
      sub hits {
        my ($text) = @_;
        my @found;
        while ($text =~ /([A-Za-z0-9]+)/g) {
          my $token = $1;
          push @found, $token if $section{$token};
          # camelCase and ALLCaps pieces: FooBar -> Foo Bar, HTTPServer -> HTTP Server
          for my $w (split /(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])/, $token) {
            push @found, $w if $doc{lc $w};
          }
        }
        return @found;
      }
      chomp(my $path = $_);
      next if $path eq "";
      for my $w (hits($path)) { print "$path: file name: $w\n"; $bad = 1; }
      next if $path eq $ENV{SELF} || -l $path || !-f $path || -B $path;
      open(my $fh, "<", $path) or next;
      my $n = 0;
      local $/ = "\n";
      while (my $line = <$fh>) {
        ++$n;
        for my $w (hits($line)) { print "$path:$n: $w\n"; $bad = 1; }
      }
      END { exit $bad }')
}

self_test() {
  local tmp out
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  git -C "$tmp" init -q
  mkdir -p "$tmp/src/plot" "$tmp/tests"
  # Words that merely contain or resemble the checked ones pass.
  printf '// the spectrum, a special case, part of the curve, parts per million\nstruct timespec t;\nint mPartial = 0, twoParts = 0; // Partition, Qt::SkipEmptyParts\n' \
    >"$tmp/src/plot/clean.cpp"
  git -C "$tmp" add -A
  if ! out=$(check "$tmp"); then
    echo "check-words self-test: a clean tree was refused:"; echo "$out"; return 1
  fi
  printf 'struct Dialog%s { int x; };\n// as P%s 4 says\nint ok;\n' "Spec" "art" >"$tmp/src/plot/bad.h"
  printf '// s%sied by the table\n' "pecif" >"$tmp/tests/t.cpp"
  printf 'x\n' >"$tmp/tests/command_s${DOC_WORDS:1:3}s_test.cpp"
  git -C "$tmp" add -A
  if out=$(check "$tmp"); then
    echo "check-words self-test: planted words passed"; return 1
  fi
  local want
  for want in 'src/plot/bad.h:1: Spec' 'src/plot/bad.h:2: Part' 'tests/t.cpp:1: specified' \
              'file name: specs'; do
    if ! grep -qF "$want" <<<"$out"; then
      echo "check-words self-test: the report lacks: $want"; echo "$out"; return 1
    fi
  done
  if [ "$(wc -l <<<"$out")" -ne 4 ]; then
    echo "check-words self-test: more than the four planted words reported:"; echo "$out"; return 1
  fi
  echo "check-words self-test: passed"
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
else
  check "${1:-"$(cd "$(dirname "$0")/.." && pwd)"}"
fi
