/*
 * Computes the deep-space lunar-solar and resonance terms of the orbit model and applies them at a
 * time t in minutes from epoch. deepSpaceInit must run first. It fills a DeepSpaceTerms from the
 * elements: secular rates and periodic coefficients from bodyTerms via initLunarSolar and, for
 * orbits in one of two mean-motion windows, the coefficients of a resonance integrator.
 * deepSpaceSecular adds the secular drift and, for resonant orbits, steps the integrator whose
 * state (xli, xni, atime) stays in ds between calls, so later calls continue from the last one.
 * deepSpacePeriodics adds the lunar-solar periodic terms, which it caches in ds and recomputes
 * only when t has moved 30 or more.
 */
#include "deepspace.h"

#include <cmath>

using namespace OrbitConstants;

namespace {

// Solar and lunar constants of the report.
constexpr double zns = 1.19459e-5, c1ss = 2.9864797e-6, zes = 0.01675;
constexpr double znl = 1.5835218e-4, c1l = 4.7968065e-7, zel = 0.05490;
constexpr double zcosis = 0.91744867, zsinis = 0.39785416;
constexpr double zsings = -0.98088458, zcosgs = 0.1945905;
// Resonance constants.
constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330,
                 g54 = 4.4108898;
constexpr double root22 = 1.7891679e-6, root32 = 3.7393792e-7, root44 = 7.3636953e-9,
                 root52 = 1.1428639e-7, root54 = 2.1765803e-9;
constexpr double thdt = 4.3752691e-3; // earth rotation, rad/min
constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
// Integrator steps of 720 minutes either way. step2 is 720 × 720 / 2 = 259200, the factor of the
// second-order term in integrateStep.
constexpr double stepp = 720, stepn = -720, step2 = 259200;
// Julian dates of 1950 January 0.0 and 1900 January 0.5, the report's time origins.
constexpr double julianDate1950 = 2433281.5;
// Their difference is 18261.5 days. It turns days since 1950 into days since 1900 in
// initLunarSolar.
constexpr double julianDate1900 = 2415020.0;

// The direction of the sun or the moon and the constants of its pull, as the report's loop
// over the two bodies sets them before each pass.
struct Body
{
    // Direction cosines and sines of the body's orbit, its pull constant (cc), its angular rate
    // (zn) and its eccentricity (ze).
    double zcosg, zsing, zcosi, zsini, zcosh, zsinh, cc, zn, ze;
};

// What one pass of the loop yields for a body.
struct BodyTerms
{
    double se, si, sl, sgh, sh;
    // The first five are secular rates, summed over both bodies into ds.sse .. ds.ssh. The rest
    // are periodic coefficients, kept per body for deepSpacePeriodics.
    double ee2, e3, xi2, xi3, xl2, xl3, xl4, xgh2, xgh3, xgh4, xh2, xh3;
};

// The element quantities the loop reads.
struct LoopInputs
{
    // The aggregate initialiser in initLunarSolar fills these by position, so reordering the
    // fields silently mixes up the inputs.
    double eq, eqsq, siniq, cosiq, rteqsq, sinomo, cosomo, bsq, xnoi, xqncl;
};

BodyTerms bodyTerms(const Body &b, const LoopInputs &in)
{
    // a1 .. a10 combine the body's direction with the orbit's inclination (a2, a4 to a6). x1 .. x8
    // then bring in the argument of perigee through sinomo and cosomo.
    const double a1 = b.zcosg * b.zcosh + b.zsing * b.zcosi * b.zsinh;
    const double a3 = -b.zsing * b.zcosh + b.zcosg * b.zcosi * b.zsinh;
    const double a7 = -b.zcosg * b.zsinh + b.zsing * b.zcosi * b.zcosh;
    const double a8 = b.zsing * b.zsini;
    const double a9 = b.zsing * b.zsinh + b.zcosg * b.zcosi * b.zcosh;
    const double a10 = b.zcosg * b.zsini;
    const double a2 = in.cosiq * a7 + in.siniq * a8;
    const double a4 = in.cosiq * a9 + in.siniq * a10;
    const double a5 = -in.siniq * a7 + in.cosiq * a8;
    const double a6 = -in.siniq * a9 + in.cosiq * a10;
    const double x1 = a1 * in.cosomo + a2 * in.sinomo;
    const double x2 = a3 * in.cosomo + a4 * in.sinomo;
    const double x3 = -a1 * in.sinomo + a2 * in.cosomo;
    const double x4 = -a3 * in.sinomo + a4 * in.cosomo;
    const double x5 = a5 * in.sinomo;
    const double x6 = a6 * in.sinomo;
    const double x7 = a5 * in.cosomo;
    const double x8 = a6 * in.cosomo;
    const double z31 = 12 * x1 * x1 - 3 * x3 * x3;
    const double z32 = 24 * x1 * x2 - 6 * x3 * x4;
    const double z33 = 12 * x2 * x2 - 3 * x4 * x4;
    double z1 = 3 * (a1 * a1 + a2 * a2) + z31 * in.eqsq;
    double z2 = 6 * (a1 * a3 + a2 * a4) + z32 * in.eqsq;
    double z3 = 3 * (a3 * a3 + a4 * a4) + z33 * in.eqsq;
    const double z11 = -6 * a1 * a5 + in.eqsq * (-24 * x1 * x7 - 6 * x3 * x5);
    const double z12 =
        -6 * (a1 * a6 + a3 * a5) + in.eqsq * (-24 * (x2 * x7 + x1 * x8) - 6 * (x3 * x6 + x4 * x5));
    const double z13 = -6 * a3 * a6 + in.eqsq * (-24 * x2 * x8 - 6 * x4 * x6);
    const double z21 = 6 * a2 * a5 + in.eqsq * (24 * x1 * x5 - 6 * x3 * x7);
    const double z22 =
        6 * (a4 * a5 + a2 * a6) + in.eqsq * (24 * (x2 * x5 + x1 * x6) - 6 * (x4 * x7 + x3 * x8));
    const double z23 = 6 * a4 * a6 + in.eqsq * (24 * x2 * x6 - 6 * x4 * x8);
    // Doubles each z and adds the bsq term. This must run after z11 .. z23 are formed, because
    // those use the undoubled a terms only.
    z1 = z1 + z1 + in.bsq * z31;
    z2 = z2 + z2 + in.bsq * z32;
    z3 = z3 + z3 + in.bsq * z33;
    // xnoi is 1 / xnodp, so s3 is the body's pull constant divided by the mean motion.
    const double s3 = b.cc * in.xnoi;
    const double s2 = -0.5 * s3 / in.rteqsq;
    const double s4 = s3 * in.rteqsq;
    const double s1 = -15 * in.eq * s4;
    const double s5 = x1 * x3 + x2 * x4;
    const double s6 = x2 * x3 + x1 * x4;
    const double s7 = x2 * x4 - x1 * x3;

    BodyTerms t;
    t.se = s1 * b.zn * s5;
    t.si = s2 * b.zn * (z11 + z13);
    t.sl = -b.zn * s3 * (z1 + z3 - 14 - 6 * in.eqsq);
    t.sgh = s4 * b.zn * (z31 + z33 - 6);
    // Below an xqncl of 5.2359877e-2 the node rate is set to exactly 0. perSinI relies on that
    // exact zero to skip its division by sin i.
    t.sh = in.xqncl < 5.2359877e-2 ? 0 : -b.zn * s2 * (z21 + z23);
    t.ee2 = 2 * s1 * s6;
    t.e3 = 2 * s1 * s7;
    t.xi2 = 2 * s2 * z12;
    t.xi3 = 2 * s2 * (z13 - z11);
    t.xl2 = -2 * s3 * z2;
    t.xl3 = -2 * s3 * (z3 - z1);
    t.xl4 = -2 * s3 * (-21 - 9 * in.eqsq) * b.ze;
    t.xgh2 = 2 * s4 * z32;
    t.xgh3 = 2 * s4 * (z33 - z31);
    t.xgh4 = -18 * s4 * b.ze;
    t.xh2 = -2 * s2 * z22;
    t.xh3 = -2 * s2 * (z23 - z21);
    return t;
}

// sh / sin i; the report divides by sin i, which is 0 on the equator, where sh is 0 too.
double perSinI(double sh, double siniq)
{
    // With sh == 0 the result is 0 even when siniq is 0, so an equatorial orbit yields 0 instead
    // of NaN.
    return sh == 0 ? 0 : sh / siniq;
}

void initLunarSolar(DeepSpaceTerms &ds, const OrbitalElements &el, const ModelTerms &t, double ds50)
{
    // The moon's orbit at the epoch.
    const double day = ds50 + (julianDate1950 - julianDate1900);
    const double xnodce = 4.5236020 - 9.2422029e-4 * day;
    const double stem = std::sin(xnodce);
    const double ctem = std::cos(xnodce);
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    // Taken as the positive root, so zsinil is never negative and the moon's inclination stays
    // between 0 and π.
    const double zsinil = std::sqrt(1 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1 - zsinhl * zsinhl);
    const double c = 4.7199672 + 0.22997150 * day;
    const double gam = 5.8351514 + 0.0019443680 * day;
    // An angle at epoch, wrapped to one turn. deepSpacePeriodics advances it by znl per minute;
    // zmos below is the sun's counterpart with zns.
    ds.zmol = wrapTwoPi(c - gam);
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    // Two-argument arctangent of the moon's direction components, giving the angle over the full
    // turn.
    zx = actan(zx, zy);
    zx = gam + zx - xnodce;
    const double zcosgl = std::cos(zx);
    const double zsingl = std::sin(zx);
    ds.zmos = wrapTwoPi(6.2565837 + 0.017201977 * day);

    const double sinq = std::sin(el.rightAscension);
    const double cosq = std::cos(el.rightAscension);
    const LoopInputs in{el.eccentricity,
                        t.eosq,
                        t.sinio,
                        t.cosio,
                        t.betao,
                        std::sin(el.argumentOfPerigee),
                        std::cos(el.argumentOfPerigee),
                        t.betao2,
                        1 / t.xnodp,
                        el.inclination};
    // The sun's direction constants are fixed. Only the satellite's node (cosq, sinq) enters its
    // zcosh and zsinh.
    const BodyTerms sun =
        bodyTerms(Body{zcosgs, zsings, zcosis, zsinis, cosq, sinq, c1ss, zns, zes}, in);
    const BodyTerms moon =
        bodyTerms(Body{zcosgl, zsingl, zcosil, zsinil, zcoshl * cosq + zsinhl * sinq,
                       sinq * zcoshl - cosq * zsinhl, c1l, znl, zel},
                  in);
    ds.sse = sun.se + moon.se;
    ds.ssi = sun.si + moon.si;
    ds.ssl = sun.sl + moon.sl;
    // The node rate is per sin i. The perigee rate loses cos i times that same node rate, for the
    // sun and the moon each.
    ds.ssh = perSinI(sun.sh, t.sinio) + perSinI(moon.sh, t.sinio);
    ds.ssg = sun.sgh - t.cosio * perSinI(sun.sh, t.sinio) + moon.sgh -
             t.cosio * perSinI(moon.sh, t.sinio);
    // The periodic coefficients stay apart: the s.. fields hold the sun's and the unprefixed
    // fields the moon's, because deepSpacePeriodics evaluates each with its own angle.
    ds.se2 = sun.ee2;
    ds.si2 = sun.xi2;
    ds.sl2 = sun.xl2;
    ds.sgh2 = sun.xgh2;
    ds.sh2 = sun.xh2;
    ds.se3 = sun.e3;
    ds.si3 = sun.xi3;
    ds.sl3 = sun.xl3;
    ds.sgh3 = sun.xgh3;
    ds.sh3 = sun.xh3;
    ds.sl4 = sun.xl4;
    ds.sgh4 = sun.xgh4;
    ds.ee2 = moon.ee2;
    ds.e3 = moon.e3;
    ds.xi2 = moon.xi2;
    ds.xi3 = moon.xi3;
    ds.xl2 = moon.xl2;
    ds.xl3 = moon.xl3;
    ds.xl4 = moon.xl4;
    ds.xgh2 = moon.xgh2;
    ds.xgh3 = moon.xgh3;
    ds.xgh4 = moon.xgh4;
    ds.xh2 = moon.xh2;
    ds.xh3 = moon.xh3;
}

// Resonance of a one-day orbit with the earth's tesseral harmonics; returns the rate the
// resonance angle advances by.
double initSynchronous(DeepSpaceTerms &ds, const ModelTerms &t)
{
    // dotTerms picks its formula by this flag. The half-day case leaves it false from the zeroed
    // ds.
    ds.isynfl = true;
    const double g200 = 1.0 + t.eosq * (-2.5 + 0.8125 * t.eosq);
    const double g310 = 1.0 + 2.0 * t.eosq;
    const double g300 = 1.0 + t.eosq * (-6.0 + 6.60937 * t.eosq);
    const double f220 = 0.75 * (1 + t.cosio) * (1 + t.cosio);
    const double f311 = 0.9375 * t.sinio * t.sinio * (1 + 3 * t.cosio) - 0.75 * (1 + t.cosio);
    double f330 = 1 + t.cosio;
    f330 = 1.875 * f330 * f330 * f330;
    const double del1 = 3 * ds.xnq * ds.xnq * ds.aqnv * ds.aqnv;
    ds.del2 = 2 * del1 * f220 * g200 * q22;
    ds.del3 = 3 * del1 * f330 * g300 * q33 * ds.aqnv;
    ds.del1 = del1 * f311 * g310 * q31 * ds.aqnv;
    // The starting resonance angle, using the earth rotation angle ds.thgr once.
    ds.xlamo = ds.xmo + ds.xnodeo + ds.omegao - ds.thgr;
    // The advance rate of xlamo's combination: mean anomaly, perigee and node rates, minus earth
    // rotation per minute, plus the lunar-solar secular rates.
    return t.xmdot + (t.omgdot + t.xnodot) - thdt + ds.ssl + ds.ssg + ds.ssh;
}

// Resonance of a 12-hour orbit of eccentricity 0.5 or more; returns the rate the resonance
// angle advances by.
double initHalfDay(DeepSpaceTerms &ds, const ModelTerms &t)
{
    const double eq = ds.eo;
    const double eqsq = t.eosq;
    const double eoc = eq * eqsq;
    const double g201 = -0.306 - (eq - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g521, g532, g533;
    // The g coefficients follow piecewise fits in eccentricity. The pieces split at 0.65 (with
    // 0.715 inside the upper range for g520) and, for g533, g521 and g532, at 0.7.
    if (eq <= 0.65) {
        g211 = 3.616 - 13.247 * eq + 16.290 * eqsq;
        g310 = -19.302 + 117.390 * eq - 228.419 * eqsq + 156.591 * eoc;
        g322 = -18.9068 + 109.7927 * eq - 214.6334 * eqsq + 146.5816 * eoc;
        g410 = -41.122 + 242.694 * eq - 471.094 * eqsq + 313.953 * eoc;
        g422 = -146.407 + 841.880 * eq - 1629.014 * eqsq + 1083.435 * eoc;
        g520 = -532.114 + 3017.977 * eq - 5740 * eqsq + 3708.276 * eoc;
    } else {
        g211 = -72.099 + 331.819 * eq - 508.738 * eqsq + 266.724 * eoc;
        g310 = -346.844 + 1582.851 * eq - 2415.925 * eqsq + 1246.113 * eoc;
        g322 = -342.585 + 1554.908 * eq - 2366.899 * eqsq + 1215.972 * eoc;
        g410 = -1052.797 + 4758.686 * eq - 7193.992 * eqsq + 3651.957 * eoc;
        g422 = -3581.69 + 16178.11 * eq - 24462.77 * eqsq + 12422.52 * eoc;
        g520 = eq > 0.715 ? -5149.66 + 29936.92 * eq - 54087.36 * eqsq + 31324.56 * eoc
                          : 1464.74 - 4664.75 * eq + 3763.64 * eqsq;
    }
    if (eq < 0.7) {
        g533 = -919.2277 + 4988.61 * eq - 9064.77 * eqsq + 5542.21 * eoc;
        g521 = -822.71072 + 4568.6173 * eq - 8491.4146 * eqsq + 5337.524 * eoc;
        g532 = -853.666 + 4690.25 * eq - 8624.77 * eqsq + 5341.4 * eoc;
    } else {
        g533 = -37995.78 + 161616.52 * eq - 229838.2 * eqsq + 109377.94 * eoc;
        g521 = -51752.104 + 218913.95 * eq - 309468.16 * eqsq + 146349.42 * eoc;
        g532 = -40023.88 + 170470.89 * eq - 242699.48 * eqsq + 115605.82 * eoc;
    }
    const double siniq = t.sinio, cosiq = t.cosio, cosq2 = t.theta2;
    const double sini2 = siniq * siniq;
    const double f220 = 0.75 * (1 + 2 * cosiq + cosq2);
    const double f221 = 1.5 * sini2;
    const double f321 = 1.875 * siniq * (1 - 2 * cosiq - 3 * cosq2);
    const double f322 = -1.875 * siniq * (1 + 2 * cosiq - 3 * cosq2);
    const double f441 = 35 * sini2 * f220;
    const double f442 = 39.3750 * sini2 * sini2;
    const double f522 =
        9.84375 * siniq *
        (sini2 * (1 - 2 * cosiq - 5 * cosq2) + 0.33333333 * (-2 + 4 * cosiq + 6 * cosq2));
    const double f523 = siniq * (4.92187512 * sini2 * (-2 - 4 * cosiq + 10 * cosq2) +
                                 6.56250012 * (1 + 2 * cosiq - 3 * cosq2));
    const double f542 = 29.53125 * siniq * (2 - 8 * cosiq + cosq2 * (-12 + 8 * cosiq + 10 * cosq2));
    const double f543 = 29.53125 * siniq * (-2 - 8 * cosiq + cosq2 * (12 + 8 * cosiq - 10 * cosq2));
    const double xno2 = ds.xnq * ds.xnq;
    const double ainv2 = ds.aqnv * ds.aqnv;
    // Each group of d coefficients carries one more factor of aqnv than the one before. temp1 is
    // multiplied up in place, so the order of these groups matters.
    double temp1 = 3 * xno2 * ainv2;
    double temp = temp1 * root22;
    ds.d2201 = temp * f220 * g201;
    ds.d2211 = temp * f221 * g211;
    temp1 = temp1 * ds.aqnv;
    temp = temp1 * root32;
    ds.d3210 = temp * f321 * g310;
    ds.d3222 = temp * f322 * g322;
    temp1 = temp1 * ds.aqnv;
    temp = 2 * temp1 * root44;
    ds.d4410 = temp * f441 * g410;
    ds.d4422 = temp * f442 * g422;
    temp1 = temp1 * ds.aqnv;
    temp = temp1 * root52;
    ds.d5220 = temp * f522 * g520;
    ds.d5232 = temp * f523 * g532;
    temp = 2 * temp1 * root54;
    ds.d5421 = temp * f542 * g521;
    ds.d5433 = temp * f543 * g533;
    // The node and the earth rotation angle enter twice here, against once in initSynchronous;
    // deepSpaceSecular's final angle repeats the same doubling.
    ds.xlamo = ds.xmo + ds.xnodeo + ds.xnodeo - ds.thgr - ds.thgr;
    return t.xmdot + t.xnodot + t.xnodot - thdt - thdt + ds.ssl + ds.ssh + ds.ssh;
}

// The rates of the mean motion (xndot, xnddt) and of the resonance angle (xldot) where the
// integrator stands.
void dotTerms(const DeepSpaceTerms &ds, double &xndot, double &xnddt, double &xldot)
{
    const double xli = ds.xli;
    if (ds.isynfl) {
        xndot = ds.del1 * std::sin(xli - fasx2) + ds.del2 * std::sin(2 * (xli - fasx4)) +
                ds.del3 * std::sin(3 * (xli - fasx6));
        xnddt = ds.del1 * std::cos(xli - fasx2) + 2 * ds.del2 * std::cos(2 * (xli - fasx4)) +
                3 * ds.del3 * std::cos(3 * (xli - fasx6));
    } else {
        // The argument of perigee where the integrator stands, advanced linearly by omgdt from
        // epoch.
        const double xomi = ds.omegao + ds.omgdt * ds.atime;
        const double x2omi = xomi + xomi;
        const double x2li = xli + xli;
        xndot = ds.d2201 * std::sin(x2omi + xli - g22) + ds.d2211 * std::sin(xli - g22) +
                ds.d3210 * std::sin(xomi + xli - g32) + ds.d3222 * std::sin(-xomi + xli - g32) +
                ds.d4410 * std::sin(x2omi + x2li - g44) + ds.d4422 * std::sin(x2li - g44) +
                ds.d5220 * std::sin(xomi + xli - g52) + ds.d5232 * std::sin(-xomi + xli - g52) +
                ds.d5421 * std::sin(xomi + x2li - g54) + ds.d5433 * std::sin(-xomi + x2li - g54);
        xnddt =
            ds.d2201 * std::cos(x2omi + xli - g22) + ds.d2211 * std::cos(xli - g22) +
            ds.d3210 * std::cos(xomi + xli - g32) + ds.d3222 * std::cos(-xomi + xli - g32) +
            ds.d5220 * std::cos(xomi + xli - g52) + ds.d5232 * std::cos(-xomi + xli - g52) +
            2 * (ds.d4410 * std::cos(x2omi + x2li - g44) + ds.d4422 * std::cos(x2li - g44) +
                 ds.d5421 * std::cos(xomi + x2li - g54) + ds.d5433 * std::cos(-xomi + x2li - g54));
    }
    // The resonance angle advances at the current mean motion plus the constant offset xfact set
    // in deepSpaceInit.
    xldot = ds.xni + ds.xfact;
    // The chain rule: the cosine sum above is the derivative of xndot with respect to xli, so
    // multiplying by xldot gives its rate in time.
    xnddt = xnddt * xldot;
}

void integrateStep(DeepSpaceTerms &ds, double delt)
{
    double xndot, xnddt, xldot;
    dotTerms(ds, xndot, xnddt, xldot);
    // A second-order Taylor step: the first derivative times delt plus the second derivative times
    // delt² / 2, which is step2.
    ds.xli = ds.xli + xldot * delt + xndot * step2;
    ds.xni = ds.xni + xndot * delt + xnddt * step2;
    ds.atime = ds.atime + delt;
}

void restartAtEpoch(DeepSpaceTerms &ds)
{
    // The integrator's state at epoch: mean motion xnq and angle xlamo.
    ds.atime = 0;
    ds.xni = ds.xnq;
    ds.xli = ds.xlamo;
}

} // namespace

DeepSpaceTerms deepSpaceInit(const OrbitalElements &el, const ModelTerms &t)
{
    // Zero-initialised, so isynfl and iresfl stay false unless a resonance window below sets them.
    DeepSpaceTerms ds{};
    ds.eo = el.eccentricity;
    ds.xincl = el.inclination;
    ds.xmo = el.meanAnomaly;
    ds.xnodeo = el.rightAscension;
    ds.omegao = el.argumentOfPerigee;
    ds.siniq = t.sinio;
    ds.cosiq = t.cosio;
    ds.xnq = t.xnodp;
    ds.aqnv = 1 / t.aodp;
    ds.eqsq = t.eosq;
    ds.omgdt = t.omgdot;
    // Far from any t, so the first call to deepSpacePeriodics always computes its terms.
    ds.savtsn = 1e20;

    const double ds50 = epochJulianDate(el) - julianDate1950;
    // Wrapped to one turn. deepSpaceSecular advances it by thdt per minute of t.
    ds.thgr = wrapTwoPi(1.72944494 + 6.3003880987 * ds50);
    initLunarSolar(ds, el, t, ds50);

    double bfact = 0;
    // One mean-motion window selects the one-day resonance. The other also requires an
    // eccentricity of 0.5 or more and selects the half-day resonance. Any other orbit returns with
    // iresfl false and gets only the linear lunar-solar drift.
    if (ds.xnq < 0.0052359877 && ds.xnq > 0.0034906585) {
        bfact = initSynchronous(ds, t);
    } else if (ds.xnq >= 8.26e-3 && ds.xnq <= 9.24e-3 && ds.eo >= 0.5) {
        bfact = initHalfDay(ds, t);
    } else {
        return ds;
    }
    ds.iresfl = true;
    // The resonance rate minus the mean motion, added back to xni in dotTerms.
    ds.xfact = bfact - ds.xnq;
    restartAtEpoch(ds);
    return ds;
}

void deepSpaceSecular(DeepSpaceTerms &ds, double t, double &xll, double &omgasm, double &xnodes,
                      double &em, double &xinc, double &xn)
{
    // The lunar-solar drift is linear in t. em and xinc start from the epoch values, while the
    // other three add to what the caller passes in.
    xll = xll + ds.ssl * t;
    omgasm = omgasm + ds.ssg * t;
    xnodes = xnodes + ds.ssh * t;
    em = ds.eo + ds.sse * t;
    xinc = ds.xincl + ds.ssi * t;
    // A negative inclination is mirrored: the node turns by π and the perigee by -π, describing
    // the same orbit with a positive inclination.
    if (xinc < 0) {
        xinc = -xinc;
        xnodes = xnodes + pi;
        omgasm = omgasm - pi;
    }
    if (!ds.iresfl)
        return;

    // The integrator continues from where it stands when that lies between the epoch and t;
    // otherwise it starts again at the epoch.
    const auto otherSideOfEpoch = [&] {
        // atime == 0 also covers the first call after deepSpaceInit. A sign mismatch means the
        // integrator stands on the other side of the epoch, so it must restart there rather than
        // step across it.
        return ds.atime == 0 || (t >= 0 && ds.atime < 0) || (t < 0 && ds.atime >= 0);
    };
    if (otherSideOfEpoch())
        restartAtEpoch(ds);
    // When the integrator stands beyond t, it steps back toward the epoch, restarting if it
    // reaches or crosses it.
    while (std::fabs(t) < std::fabs(ds.atime)) {
        integrateStep(ds, t >= 0 ? stepn : stepp);
        if (otherSideOfEpoch())
            restartAtEpoch(ds);
    }
    const double delt = t > 0 ? stepp : stepn;
    // Then it steps toward t until less than one step remains. From atime 0 and t = 2000 it steps
    // to 720 and 1440 and stops, leaving ft = 560.
    while (std::fabs(t - ds.atime) >= stepp)
        integrateStep(ds, delt);

    const double ft = t - ds.atime;
    double xndot, xnddt, xldot;
    dotTerms(ds, xndot, xnddt, xldot);
    // The last part, shorter than a step, is covered by a second-order Taylor expansion from where
    // the integrator stands.
    xn = ds.xni + xndot * ft + xnddt * ft * ft * 0.5;
    const double xl = ds.xli + xldot * ft + xndot * ft * ft * 0.5;
    const double temp = -xnodes + ds.thgr + t * thdt;
    // The integrated angle becomes the mean anomaly again by undoing the combination set up in
    // initSynchronous or initHalfDay.
    xll = ds.isynfl ? xl - omgasm + temp : xl + temp + temp;
}

void deepSpacePeriodics(DeepSpaceTerms &ds, double t, double &em, double &xinc, double &omgasm,
                        double &xnodes, double &xll)
{
    const double sinis = std::sin(xinc);
    const double cosis = std::cos(xinc);
    // The periodics are recomputed only when t has moved 30 minutes or more from the last
    // evaluation; nearer times reuse ds.pe .. ds.ph.
    if (std::fabs(ds.savtsn - t) >= 30) {
        ds.savtsn = t;
        double zm = ds.zmos + zns * t;
        double zf = zm + 2 * zes * std::sin(zm);
        double sinzf = std::sin(zf);
        // f2 and f3 are functions of the body's angle zf, which is zm plus twice the eccentricity
        // times sin zm.
        double f2 = 0.5 * sinzf * sinzf - 0.25;
        double f3 = -0.5 * sinzf * std::cos(zf);
        const double ses = ds.se2 * f2 + ds.se3 * f3;
        const double sis = ds.si2 * f2 + ds.si3 * f3;
        const double sls = ds.sl2 * f2 + ds.sl3 * f3 + ds.sl4 * sinzf;
        const double sghs = ds.sgh2 * f2 + ds.sgh3 * f3 + ds.sgh4 * sinzf;
        const double shs = ds.sh2 * f2 + ds.sh3 * f3;
        zm = ds.zmol + znl * t;
        zf = zm + 2 * zel * std::sin(zm);
        sinzf = std::sin(zf);
        f2 = 0.5 * sinzf * sinzf - 0.25;
        f3 = -0.5 * sinzf * std::cos(zf);
        const double sel = ds.ee2 * f2 + ds.e3 * f3;
        const double sil = ds.xi2 * f2 + ds.xi3 * f3;
        const double sll = ds.xl2 * f2 + ds.xl3 * f3 + ds.xl4 * sinzf;
        const double sghl = ds.xgh2 * f2 + ds.xgh3 * f3 + ds.xgh4 * sinzf;
        const double shl = ds.xh2 * f2 + ds.xh3 * f3;
        ds.pe = ses + sel;
        ds.pinc = sis + sil;
        ds.pl = sls + sll;
        ds.pgh = sghs + sghl;
        ds.ph = shs + shl;
    }
    xinc = xinc + ds.pinc;
    em = em + ds.pe;

    // The test uses the epoch inclination ds.xincl, not the current xinc. It also guarantees siniq
    // is far enough from 0 for the division below.
    if (ds.xincl >= 0.2) {
        // Apply the periodics directly.
        const double ph = ds.ph / ds.siniq;
        omgasm = omgasm + ds.pgh - ds.cosiq * ph;
        xnodes = xnodes + ph;
        xll = xll + ds.pl;
        return;
    }
    // Low inclination: apply them with Lyddane's modification.
    const double sinok = std::sin(xnodes);
    const double cosok = std::cos(xnodes);
    double alfdp = sinis * sinok;
    double betdp = sinis * cosok;
    const double dalf = ds.ph * cosok + ds.pinc * cosis * sinok;
    const double dbet = -ds.ph * sinok + ds.pinc * cosis * cosok;
    alfdp = alfdp + dalf;
    betdp = betdp + dbet;
    // The node, perigee and mean anomaly are combined into one angle and shifted by the combined
    // periodics. The argument of perigee is recovered from it once the new node is known.
    double xls = xll + omgasm + cosis * xnodes;
    const double dls = ds.pl + ds.pgh - ds.pinc * xnodes * sinis;
    xls = xls + dls;
    // The node from its sine and cosine lies in 0 .. 2π; it stays on the turn the secular node
    // is on, otherwise the argument of perigee below would jump by a fraction of a turn.
    const double previousNode = xnodes;
    xnodes = actan(alfdp, betdp);
    // Example: a previous node of 7.0 and an actan result of 0.72 give (7.0 - 0.72) / 2π ≈ 1.0,
    // rounded to 1, so the node becomes 0.72 + 2π ≈ 7.0.
    xnodes += twoPi * std::round((previousNode - xnodes) / twoPi);
    xll = xll + ds.pl;
    omgasm = xls - xll - std::cos(xinc) * xnodes;
}
