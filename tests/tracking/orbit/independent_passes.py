#!/usr/bin/python3
"""Passes of a satellite over a station, computed without the program's orbit code.

Starts from the published state of a verification case at its epoch (tcppver.out, TEME km and
km/s), integrates the equations of motion numerically (the earth's J2, J3 and J4 zonal terms,
WGS-72, classical Runge-Kutta in 10 s steps), turns the positions to the earth-fixed frame with
Greenwich mean sidereal time (IAU 1982), and finds where the elevation seen from the station
crosses the horizon (bisection) and where it is highest (golden-section search). Drag is left
out, so use a case whose drag is negligible over the span (28057: a few metres a day).

Usage: independent_passes.py DATA_DIR CATALOGUE LAT_N LON_E ALT_M DAYS > passes.txt
Prints one line per pass: AOS, AOS azimuth, maximum elevation, its time, LOS, LOS azimuth
(times in Unix seconds with fractions, angles in degrees).
"""
import math
import sys

MU = 398600.8  # km^3/s^2, WGS-72
RE = 6378.135  # km, WGS-72
J2, J3, J4 = 0.001082616, -0.00000253881, -0.00000165597
ELLIPSOID_A = 6378.137
ELLIPSOID_F = 3.35281066474748e-3
STEP = 10.0  # s


def case_elements(path, catalogue):
    with open(path) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith('1 ') and int(line[2:7]) == catalogue:
            return line, lines[i + 1]
    raise SystemExit('no element set for %d' % catalogue)


def epoch_unix(line1):
    year = int(line1[18:20])
    year += 2000 if year < 57 else 1900
    day = float(line1[20:32])
    # Days from 1970-01-01 to 0 January of year.
    days = sum(366 if (y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)) else 365
               for y in range(1970, year)) - 1
    return (days + day) * 86400.0


def initial_state(path, catalogue):
    with open(path) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        fields = line.split()
        if len(fields) == 2 and fields[1] == 'xx' and int(fields[0]) == catalogue:
            values = [float(v) for v in lines[i + 1].split()[:7]]
            assert values[0] == 0.0
            return values[1:4], values[4:7]
    raise SystemExit('no state for %d' % catalogue)


def acceleration(r):
    x, y, z = r
    rn = math.sqrt(x * x + y * y + z * z)
    zr = z / rn
    zr2 = zr * zr
    k = -MU / rn ** 3
    s = RE / rn
    fxy = (1 + 1.5 * J2 * s ** 2 * (1 - 5 * zr2) + 2.5 * J3 * s ** 3 * (3 * zr - 7 * zr2 * zr)
           - 15 / 8 * J4 * s ** 4 * (1 - 14 * zr2 + 21 * zr2 * zr2))
    az = (k * z * (1 + 1.5 * J2 * s ** 2 * (3 - 5 * zr2)
                   - 5 / 8 * J4 * s ** 4 * (15 - 70 * zr2 + 63 * zr2 * zr2))
          + k * rn * 2.5 * J3 * s ** 3 * (6 * zr2 - 7 * zr2 * zr2 - 0.6))
    return [k * x * fxy, k * y * fxy, az]


def rk4(r, v, h):
    def deriv(state):
        return state[3:] + acceleration(state[:3])
    s = r + v
    k1 = deriv(s)
    k2 = deriv([a + h / 2 * b for a, b in zip(s, k1)])
    k3 = deriv([a + h / 2 * b for a, b in zip(s, k2)])
    k4 = deriv([a + h * b for a, b in zip(s, k3)])
    s = [a + h / 6 * (b + 2 * c + 2 * d + e) for a, b, c, d, e in zip(s, k1, k2, k3, k4)]
    return s[:3], s[3:]


def gmst(unix_seconds):
    jd = unix_seconds / 86400.0 + 2440587.5
    fraction = math.fmod(jd + 0.5, 1.0)
    t = (jd - fraction - 2451545.0) / 36525.0
    seconds = 24110.54841 + t * (8640184.812866 + t * (0.093104 - t * 6.2e-6))
    seconds = math.fmod(seconds + 86400.0 * 1.00273790934 * fraction, 86400.0)
    return 2 * math.pi * (seconds % 86400.0) / 86400.0


def station_ecef(lat, lon, alt_km):
    e2 = ELLIPSOID_F * (2 - ELLIPSOID_F)
    n = ELLIPSOID_A / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return [(n + alt_km) * math.cos(lat) * math.cos(lon),
            (n + alt_km) * math.cos(lat) * math.sin(lon),
            (n * (1 - e2) + alt_km) * math.sin(lat)]


def look(r, unix_seconds, lat, lon, station):
    g = gmst(unix_seconds)
    x = r[0] * math.cos(g) + r[1] * math.sin(g)
    y = -r[0] * math.sin(g) + r[1] * math.cos(g)
    d = [x - station[0], y - station[1], r[2] - station[2]]
    east = -math.sin(lon) * d[0] + math.cos(lon) * d[1]
    north = (-math.sin(lat) * math.cos(lon) * d[0] - math.sin(lat) * math.sin(lon) * d[1]
             + math.cos(lat) * d[2])
    up = (math.cos(lat) * math.cos(lon) * d[0] + math.cos(lat) * math.sin(lon) * d[1]
          + math.sin(lat) * d[2])
    distance = math.sqrt(east * east + north * north + up * up)
    azimuth = math.degrees(math.atan2(east, north)) % 360.0
    return azimuth, math.degrees(math.asin(up / distance))


def main():
    data, catalogue = sys.argv[1], int(sys.argv[2])
    lat, lon = math.radians(float(sys.argv[3])), math.radians(float(sys.argv[4]))
    alt_km = float(sys.argv[5]) / 1000.0
    span = float(sys.argv[6]) * 86400.0
    line1, _ = case_elements(data + '/SGP4-VER.TLE', catalogue)
    t0 = epoch_unix(line1)
    r, v = initial_state(data + '/tcppver.out', catalogue)
    station = station_ecef(lat, lon, alt_km)

    def elevation_at(state, t, h):
        rr, _ = rk4(state[0], state[1], h) if h else state
        return look(rr, t + h, lat, lon, station)

    def crossing(state, t):
        low, high = 0.0, STEP
        sign = elevation_at(state, t, 0)[1] < 0
        for _ in range(50):
            mid = (low + high) / 2
            if (elevation_at(state, t, mid)[1] < 0) == sign:
                low = mid
            else:
                high = mid
        return t + (low + high) / 2, elevation_at(state, t, (low + high) / 2)[0]

    states = []  # (t, r, v) of the current pass, for the maximum
    t, passes, aos = 0.0, [], None
    previous = look(r, t0, lat, lon, station)[1]
    while t < span:
        state = (r, v)
        r, v = rk4(r, v, STEP)
        t += STEP
        elevation = look(r, t0 + t, lat, lon, station)[1]
        if previous < 0 <= elevation:
            aos = crossing(state, t0 + t - STEP)
            states = []
        if aos is not None:
            states.append((t0 + t - STEP, state))
        if previous >= 0 > elevation and aos is not None:
            los = crossing(state, t0 + t - STEP)
            # Golden-section search for the highest elevation around the best sample.
            best = max(states, key=lambda s: look(s[1][0], s[0], lat, lon, station)[1])
            index = states.index(best)
            start = states[max(index - 1, 0)]
            a, b = 0.0, 2 * STEP
            ratio = (math.sqrt(5) - 1) / 2
            for _ in range(60):
                c, d = b - ratio * (b - a), a + ratio * (b - a)
                if elevation_at(start[1], start[0], c)[1] > elevation_at(start[1], start[0], d)[1]:
                    b = d
                else:
                    a = c
            peak = (a + b) / 2
            passes.append((aos[0], aos[1], elevation_at(start[1], start[0], peak)[1],
                           start[0] + peak, los[0], los[1]))
            aos = None
        previous = elevation
    for p in passes:
        print('%.3f %.3f %.4f %.3f %.3f %.3f' % p)


if __name__ == '__main__':
    main()
