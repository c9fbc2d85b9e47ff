/*
 * Builds the constant terms of a near-earth model once per element set and turns mean elements
 * into a position and velocity. initModelTerms derives the inclination and eccentricity functions,
 * the recovered mean motion and semi-major axis from recoveredMeanMotion, the drag coefficients
 * and the secular rates. stateFromMeanElements then reads those terms at each time: it adds the
 * long-period terms, solves Kepler's equation, applies short-period corrections and projects onto
 * the orbit's orientation vectors. Distances stay in earth radii until the final scaling, and the
 * eccentricity must be below 1 because several terms divide by 1 − e².
 */
#include "modelterms.h"

#include <cmath>

using namespace OrbitConstants;

namespace {

constexpr double tothrd = 2.0 / 3.0;

} // namespace

double recoveredMeanMotion(const OrbitalElements &elements, double *semiMajorAxis)
{
    // Kepler's third law gives a first semi-major axis a1 in earth radii from the mean motion.
    const double a1 = std::pow(xke / elements.meanMotion, tothrd);
    const double cosio = std::cos(elements.inclination);
    const double x3thm1 = 3 * cosio * cosio - 1;
    const double betao2 = 1 - elements.eccentricity * elements.eccentricity;
    const double betao = std::sqrt(betao2);
    const double del1 = 1.5 * ck2 * x3thm1 / (a1 * a1 * betao * betao2);
    // The series removes the ck2 term del1 from a1 to give ao. delo, recomputed from ao, then
    // converts the element-set mean motion into the recovered one.
    const double ao = a1 * (1 - del1 * (0.5 * tothrd + del1 * (1 + 134.0 / 81.0 * del1)));
    const double delo = 1.5 * ck2 * x3thm1 / (ao * ao * betao * betao2);
    // The pointer may be null when only the mean motion is wanted.
    if (semiMajorAxis)
        *semiMajorAxis = ao / (1 - delo);
    // With delo = 0.001, a mean motion of 0.06 becomes 0.06 / 1.001 ≈ 0.05994.
    return elements.meanMotion / (1 + delo);
}

ModelTerms initModelTerms(const OrbitalElements &elements)
{
    const double eo = elements.eccentricity;
    ModelTerms t;
    t.cosio = std::cos(elements.inclination);
    t.sinio = std::sin(elements.inclination);
    t.theta2 = t.cosio * t.cosio;
    t.x3thm1 = 3 * t.theta2 - 1;
    t.x1mth2 = 1 - t.theta2;
    t.x7thm1 = 7 * t.theta2 - 1;
    t.eosq = eo * eo;
    t.betao2 = 1 - t.eosq;
    t.betao = std::sqrt(t.betao2);
    t.xnodp = recoveredMeanMotion(elements, &t.aodp);

    // Below a perigee of 156 km the atmosphere parameter follows the perigee.
    t.s4 = s;
    t.qoms24 = qoms2t;
    // Perigee height: the perigee distance aodp(1 − e), less the earth's radius ae, converted to
    // km.
    t.perigeeKm = (t.aodp * (1 - eo) - ae) * earthRadiusKm;
    if (t.perigeeKm < 156) {
        // A perigee of 130 km gives s4Km = 52 and qoms24 = (68 ae/earthRadiusKm)^4. Any perigee at
        // or below 98 km uses 20 km, giving (100 ae/earthRadiusKm)^4.
        double s4Km = t.perigeeKm <= 98 ? 20 : t.perigeeKm - 78;
        t.qoms24 = std::pow((120 - s4Km) * ae / earthRadiusKm, 4);
        t.s4 = s4Km / earthRadiusKm + ae;
    }

    // This is 1/p², where p = aodp(1 − e²) is the semi-latus rectum; the secular rates below use
    // it.
    t.pinvsq = 1 / (t.aodp * t.aodp * t.betao2 * t.betao2);
    t.tsi = 1 / (t.aodp - t.s4);
    t.eta = t.aodp * eo * t.tsi;
    t.etasq = t.eta * t.eta;
    t.eeta = eo * t.eta;
    // fabs keeps the base of the 3.5 power below non-negative when eta exceeds 1.
    t.psisq = std::fabs(1 - t.etasq);
    t.coef = t.qoms24 * std::pow(t.tsi, 4);
    t.coef1 = t.coef / std::pow(t.psisq, 3.5);
    t.c2 = t.coef1 * t.xnodp *
           (t.aodp * (1 + 1.5 * t.etasq + t.eeta * (4 + t.etasq)) +
            0.75 * ck2 * t.tsi / t.psisq * t.x3thm1 * (8 + 3 * t.etasq * (8 + t.etasq)));
    // c1 carries bstar into the drag terms, so a bstar of 0 makes c1, xnodcf and t2cof all 0.
    t.c1 = elements.bstar * t.c2;
    t.a3ovk2 = -xj3 / ck2 * ae * ae * ae;
    t.c4 = 2 * t.xnodp * t.coef1 * t.aodp * t.betao2 *
           (t.eta * (2 + 0.5 * t.etasq) + eo * (0.5 + 2 * t.etasq) -
            2 * ck2 * t.tsi / (t.aodp * t.psisq) *
                (-3 * t.x3thm1 * (1 - 2 * t.eeta + t.etasq * (1.5 - 0.5 * t.eeta)) +
                 0.75 * t.x1mth2 * (2 * t.etasq - t.eeta * (1 + t.etasq)) *
                     std::cos(2 * elements.argumentOfPerigee)));

    const double theta4 = t.theta2 * t.theta2;
    const double temp1 = 3 * ck2 * t.pinvsq * t.xnodp;
    const double temp2 = temp1 * ck2 * t.pinvsq;
    const double temp3 = 1.25 * ck4 * t.pinvsq * t.pinvsq * t.xnodp;
    // Secular rates of the mean anomaly, perigee and node, from first- and second-order ck2 terms
    // (temp1, temp2) and a ck4 term (temp3).
    t.xmdot = t.xnodp + 0.5 * temp1 * t.betao * t.x3thm1 +
              0.0625 * temp2 * t.betao * (13 - 78 * t.theta2 + 137 * theta4);
    const double x1m5th = 1 - 5 * t.theta2;
    t.omgdot = -0.5 * temp1 * x1m5th + 0.0625 * temp2 * (7 - 114 * t.theta2 + 395 * theta4) +
               temp3 * (3 - 36 * t.theta2 + 49 * theta4);
    const double xhdot1 = -temp1 * t.cosio;
    t.xnodot =
        xhdot1 + (0.5 * temp2 * (4 - 19 * t.theta2) + 2 * temp3 * (3 - 7 * t.theta2)) * t.cosio;
    t.xnodcf = 3.5 * t.betao2 * xhdot1 * t.c1;
    t.t2cof = 1.5 * t.c1;
    // The report divides by 1 + cos i, which is 0 for an orbit of exactly 180°.
    const double onePlusCosio = std::fmax(1 + t.cosio, 1.5e-12);
    t.xlcof = 0.125 * t.a3ovk2 * t.sinio * (3 + 5 * t.cosio) / onePlusCosio;
    t.aycof = 0.25 * t.a3ovk2 * t.sinio;
    return t;
}

StateVector stateFromMeanElements(const ModelTerms &t, double a, double e, double xl, double omega,
                                  double xnode, double xinc)
{
    const double beta = std::sqrt(1 - e * e);
    // Mean motion from the current semi-major axis, the inverse of the Kepler relation used in
    // recoveredMeanMotion.
    const double xn = xke / std::pow(a, 1.5);

    // Long-period periodics.
    const double axn = e * std::cos(omega);
    // axn and ayn are e cos ω and e sin ω, with the long-period terms xll and aynl added.
    double temp = 1 / (a * beta * beta);
    const double xll = temp * t.xlcof * axn;
    const double aynl = temp * t.aycof;
    const double xlt = xl + xll;
    const double ayn = e * std::sin(omega) + aynl;

    // Kepler's equation.
    const double capu = wrapTwoPi(xlt - xnode);
    double temp2 = capu;
    double sinepw = 0, cosepw = 0, temp3 = 0, temp4 = 0, temp5 = 0, temp6 = 0;
    // Newton iteration starting from capu. It ends after keplerIterations passes or once a step
    // changes the estimate by no more than keplerTolerance. The sines, cosines and temp3-temp6
    // kept are those of the last estimate fed into a step.
    for (int i = 0; i < keplerIterations; i++) {
        sinepw = std::sin(temp2);
        cosepw = std::cos(temp2);
        temp3 = axn * sinepw;
        temp4 = ayn * cosepw;
        temp5 = axn * cosepw;
        temp6 = ayn * sinepw;
        const double epw = (capu - temp4 + temp3 - temp2) / (1 - temp5 - temp6) + temp2;
        if (std::fabs(epw - temp2) <= keplerTolerance)
            break;
        temp2 = epw;
    }

    // Short-period preliminary quantities.
    const double ecose = temp5 + temp6;
    const double esine = temp3 - temp4;
    const double elsq = axn * axn + ayn * ayn;
    temp = 1 - elsq;
    // pl is the semi-latus rectum and r the radius. rdot and rfdot are the radial and transverse
    // velocities.
    const double pl = a * temp;
    const double r = a * (1 - ecose);
    double temp1 = 1 / r;
    const double rdot = xke * std::sqrt(a) * esine * temp1;
    const double rfdot = xke * std::sqrt(pl) * temp1;
    temp2 = a * temp1;
    const double betal = std::sqrt(temp);
    temp3 = 1 / (1 + betal);
    const double cosu = temp2 * (cosepw - axn + ayn * esine * temp3);
    const double sinu = temp2 * (sinepw - ayn - axn * esine * temp3);
    const double u = actan(sinu, cosu);
    // Double-angle identities give sin 2u and cos 2u without further trigonometric calls.
    const double sin2u = 2 * sinu * cosu;
    const double cos2u = 2 * cosu * cosu - 1;
    temp = 1 / pl;
    temp1 = ck2 * temp;
    temp2 = temp1 * temp;

    // Short-period periodics.
    const double rk = r * (1 - 1.5 * temp2 * betal * t.x3thm1) + 0.5 * temp1 * t.x1mth2 * cos2u;
    const double uk = u - 0.25 * temp2 * t.x7thm1 * sin2u;
    const double xnodek = xnode + 1.5 * temp2 * t.cosio * sin2u;
    const double xinck = xinc + 1.5 * temp2 * t.cosio * t.sinio * cos2u;
    const double rdotk = rdot - xn * temp1 * t.x1mth2 * sin2u;
    const double rfdotk = rfdot + xn * temp1 * (t.x1mth2 * cos2u + 1.5 * t.x3thm1);

    // Orientation vectors.
    const double sinuk = std::sin(uk), cosuk = std::cos(uk);
    const double sinik = std::sin(xinck), cosik = std::cos(xinck);
    const double sinnok = std::sin(xnodek), cosnok = std::cos(xnodek);
    // U points toward the satellite; V is perpendicular to it in the orbit plane, along the
    // motion.
    const double xmx = -sinnok * cosik;
    const double xmy = cosnok * cosik;
    const double ux = xmx * sinuk + cosnok * cosuk;
    const double uy = xmy * sinuk + sinnok * cosuk;
    const double uz = sinik * sinuk;
    const double vx = xmx * cosuk - cosnok * sinuk;
    const double vy = xmy * cosuk - sinnok * sinuk;
    const double vz = sinik * cosuk;

    StateVector state;
    const double unitVectors[3][2] = {{ux, vx}, {uy, vy}, {uz, vz}};
    for (int i = 0; i < 3; i++) {
        // Position is rk along U, scaled by earthRadiusKm. Velocity combines the radial and
        // transverse rates along U and V, scaled by velocityKmPerSecond.
        state.position[i] = rk * unitVectors[i][0] * earthRadiusKm;
        state.velocity[i] =
            (rdotk * unitVectors[i][0] + rfdotk * unitVectors[i][1]) * velocityKmPerSecond;
    }
    return state;
}
