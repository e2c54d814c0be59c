/*
 * Accumulates class sums, turns them into means, builds the scatter within and between classes,
 * and solves the generalized eigenproblem of the two matrices for the axes. The samples are passed
 * over twice, since a sample can be centred only once its class mean is known.
 */
#include "tools/classifier_training/DiscriminantAxes.h"

Eigen::MatrixXd DiscriminantAxes(const SampleSet& samples, int32_t classCount, int32_t axisCount)
{
    const Eigen::Index n = samples.length;
    Eigen::MatrixXd classSums = Eigen::MatrixXd::Zero(n, classCount);
    Eigen::VectorXd classCounts = Eigen::VectorXd::Zero(classCount);
    for (size_t i = 0; i < samples.size(); ++i) {
        const std::span<const uint8_t> features = samples.featuresOf(i);
        const uint16_t cls = samples.classes[i];
        for (Eigen::Index j = 0; j < n; ++j)
            classSums(j, cls) += features[static_cast<size_t>(j)];
        classCounts(cls) += 1;
    }
    Eigen::MatrixXd means = classSums;
    Eigen::VectorXd total = Eigen::VectorXd::Zero(n);
    for (Eigen::Index c = 0; c < classCount; ++c) {
        if (classCounts(c) > 0)
            means.col(c) /= classCounts(c);
        total += classSums.col(c);
    }
    total /= static_cast<double>(samples.size());
    Eigen::MatrixXd centred(n, static_cast<Eigen::Index>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i) {
        const std::span<const uint8_t> features = samples.featuresOf(i);
        for (Eigen::Index j = 0; j < n; ++j)
            centred(j, static_cast<Eigen::Index>(i)) = features[static_cast<size_t>(j)] - means(j, samples.classes[i]);
    }
    Eigen::MatrixXd within = centred * centred.transpose() / static_cast<double>(samples.size());
    // The ridge is a thousandth of the mean diagonal entry, so it follows the features' spread: a
    // trace of 500 over 10 features adds 0.05 to each diagonal entry.
    within += Eigen::MatrixXd::Identity(n, n) * (1e-3 * within.trace() / static_cast<double>(n));
    Eigen::MatrixXd between = Eigen::MatrixXd::Zero(n, n);
    for (Eigen::Index c = 0; c < classCount; ++c) {
        if (classCounts(c) == 0)
            continue;
        const Eigen::VectorXd d = means.col(c) - total;
        // Each class with samples weighs the same here, however many it has, while total is the
        // mean over samples.
        between += d * d.transpose() / static_cast<double>(classCount);
    }
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> solver(between, within);
    Eigen::MatrixXd axes(n, axisCount);
    for (Eigen::Index k = 0; k < axisCount; ++k) {
        // Eigen returns the eigenvalues in ascending order, so the best axis is the last column.
        // It also scales each vector to unit length in the within matrix, ridge included.
        Eigen::VectorXd v = solver.eigenvectors().col(n - 1 - k); // largest first
        Eigen::Index largest = 0;
        v.cwiseAbs().maxCoeff(&largest);
        if (v(largest) < 0)
            v = -v;
        axes.col(k) = v;
    }
    return axes;
}
