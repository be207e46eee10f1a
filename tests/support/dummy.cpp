// Keeps the support libraries non-empty before they have helpers of their own.
