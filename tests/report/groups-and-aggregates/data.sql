INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1');
INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_ServiceType, Name, Sum) VALUES
  (1, 1, 1, 0, 'Зйомка', 100), (2, 1, 2, 1, 'Відсоток', 7.5), (3, 1, 3, 0, 'Винос меж', 300), (4, 1, 4, 0, 'Документація', 50), (5, 1, 5, 1, 'Камеральні', 2.5);
