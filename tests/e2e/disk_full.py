"""A disk that fills while the program runs: a change the profile database cannot store is
refused and said so (exit code 2 for a script, with the reason), nothing shows it as done, and
the next start finds what was stored. The data folder is a small tmpfs, which only root may
mount (CI runs as root); elsewhere the scenario is skipped."""

import errno
import json
import os
import subprocess
import unittest

from harness import Scenario

FIRMWARE_REPLY = r"^get-feature 070106"
SCAN = 9


class DiskFull(Scenario):

    def setUp(self):
        super().setUp()
        if os.geteuid() != 0:
            raise unittest.SkipTest("mounting a small tmpfs needs root")
        self.data = self.session.env["XDG_DATA_HOME"]
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", self.data], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", self.data])

    def command(self, *args, code=0):
        done, out, err = self.session.run(*args)
        self.assertEqual(done, code, f"tervane {' '.join(args)}: {out!r} {err!r}")
        return out, err

    def fill(self):
        """Writes zeros into the data folder until the disk is full, down to the last block;
        the filler's path."""
        filler = os.path.join(self.data, "filler")
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        try:
            for size in (65536, 512, 1):
                try:
                    while os.write(fd, b"\0" * size) > 0:
                        pass
                except OSError as e:
                    self.assertEqual(e.errno, errno.ENOSPC)
        finally:
            os.close(fd)
        return filler

    def test_a_change_the_full_disk_cannot_store_is_refused_and_the_stored_one_stays(self):
        program = self.session.start("--simulate")
        program.window()
        self.session.trace.wait_for(FIRMWARE_REPLY)
        db = self.session.database()
        db.wait_for("SELECT COUNT(*) FROM t_profile_data", [(3,)])
        before = json.loads(self.command("--status")[0])
        names = [n for (n,) in db.query("SELECT name FROM t_profile_data ORDER BY profile")]
        self.assertEqual(before["profile"], names[0])
        filler = self.fill()

        _, err = self.command("--light-mode", str(SCAN), code=2)
        self.assertIn("could not be stored", err)
        _, err = self.command("--profile", names[1], code=2)
        self.assertIn("could not be stored", err)
        after = json.loads(self.command("--status")[0])
        self.assertEqual((after["profile"], after["light_mode"]),
                         (before["profile"], before["light_mode"]),
                         "the program shows what is stored")

        self.command("--quit")
        program.wait_exit()
        os.remove(filler)
        again = self.session.start("--simulate")
        again.window()
        self.session.trace.wait_for(FIRMWARE_REPLY, count=2)
        status = json.loads(self.command("--status")[0])
        self.assertEqual((status["profile"], status["light_mode"]),
                         (before["profile"], before["light_mode"]))
        self.command("--quit")
        again.wait_exit()
