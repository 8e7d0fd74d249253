#!/usr/bin/env bash
# 100 consecutive runs of the KWin end-to-end test (inside the Debian 13 root).
cd /src/build-debian13
fake=$(pwd)/tests/e2e/kilopix_kwin_fake_pointer
cat >/tmp/kilopix-logged <<'W'
#!/usr/bin/env bash
exec 2> >(tee -a /tmp/kilopix-stderr.log >&2)
exec /src/build-debian13/app/kilopix "$@"
W
chmod +x /tmp/kilopix-logged
pass=0 fail=0
for i in $(seq "${1:-100}"); do
  if bash /src/tests/e2e/test_kwin_pointer_e2e.sh /tmp/kilopix-logged "$fake" >/tmp/run.log 2>&1; then
    pass=$((pass + 1))
  else
    fail=$((fail + 1)); echo "run $i failed:"; tail -n 15 /tmp/run.log
  fi
done
echo "KWin e2e loop: $pass passed, $fail failed"
echo "device changes kept from Qt: $(grep -c 'changed before it was set up' /tmp/kilopix-stderr.log 2>/dev/null || echo 0) (in $(grep -c . /tmp/kilopix-stderr.log 2>/dev/null || echo 0) stderr lines)"
grep -o 'input device [0-9]* changed' /tmp/kilopix-stderr.log 2>/dev/null | sort | uniq -c
